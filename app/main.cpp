// The inkfist executable: parses the command line and hands over to the application loop.
#include "engine/core/Log.h"

#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::puts("inkfist: starting");
    return 0;
}
