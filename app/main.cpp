// The inkfist executable: parses the command line and hands over to the application loop.
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/ContentLocation.h"
#include "game/level/AutoPlayer.h"
#include "game/level/SoakPlayer.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    engine::CommandLineResult parsed = engine::CommandLine::Parse(argc, argv);
    if (!parsed.options)
    {
        std::fprintf(stderr, "inkfist: %s\n", parsed.error.c_str());
        return engine::App::kExitRefused;
    }
    if (parsed.options->wantsHelp)
    {
        std::fputs(engine::CommandLine::Usage().c_str(), stdout);
        return engine::App::kExitOk;
    }
    // An installed game finds its content beside its own folder; a build tree uses the sources' content/.
    engine::App app(*parsed.options,
                    engine::ContentLocation::Resolve(engine::ContentLocation::ExecutableFolder(), INK_CONTENT_DIR));
    if (parsed.options->soakSeconds)
    {
        app.UseAutoplay(std::make_unique<game::SoakPlayer>(*parsed.options->soakSeconds));
    }
    else if (parsed.options->isAutoplay)
    {
        app.UseAutoplay(std::make_unique<game::AutoPlayer>());
    }
    return app.Run();
}
