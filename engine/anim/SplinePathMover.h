#pragma once
// Moves its object along a smooth path through a list of points at a steady speed: cut-scene cameras,
// fly-bys, patrols. The path is a centripetal Catmull-Rom curve through the points (the children of a
// path object, in order, or positions given directly), walked by distance so the speed holds on long and
// short spans alike. At the end it wraps to the start, bounces back or stops; each time its cursor runs
// past the end it sends a named message to a target object, so whoever waits for the end of the path
// (a level controller offering Play) hears of it without this mover knowing who that is.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine
{

/// What the mover does when its cursor reaches the end of the path.
enum class PathEndBehaviour
{
    Wrap,   ///< goes on from the start (or round the loop of a closed path)
    Bounce, ///< turns back and walks the path toward the start, then forward again
    Stop,   ///< stays at the end
};

/// Which way the mover's object faces while it moves.
enum class PathLookMode
{
    None,      ///< rotation left alone
    AlongPath, ///< faces the way it travels
    AtTarget,  ///< faces lookTarget
};

template <> struct EnumNames<PathEndBehaviour>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, PathEndBehaviour>, 3> names = {{
        {"Wrap", PathEndBehaviour::Wrap},
        {"Bounce", PathEndBehaviour::Bounce},
        {"Stop", PathEndBehaviour::Stop},
    }};
};

template <> struct EnumNames<PathLookMode>
{
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<const char*, PathLookMode>, 3> names = {{
        {"None", PathLookMode::None},
        {"AlongPath", PathLookMode::AlongPath},
        {"AtTarget", PathLookMode::AtTarget},
    }};
};

class SplinePathMover : public Behaviour
{
    INK_COMPONENT(SplinePathMover)
public:
    /// Spans shorter than this (metres) count as no path at all.
    static constexpr float kMinimumLength = 1e-4f;

    /// An object whose children, in order, are the points; their world positions are read when the path is
    /// built. When empty, `points` is used.
    Ref<Transform> path;
    /// World positions of the points, used when `path` is not set.
    std::vector<Vector3> points;
    /// The last point joins back to the first.
    bool closed = false;
    /// Metres per second of game time along the path.
    float speed = 2.0f;
    PathEndBehaviour endBehaviour = PathEndBehaviour::Stop;
    PathLookMode lookMode = PathLookMode::AlongPath;
    Ref<Transform> lookTarget;
    /// Starts moving on its first frame; otherwise it waits for Play.
    bool playOnStart = true;
    /// Receives `endMessage` each time the cursor runs past the end; none is fine.
    Ref<GameObject> endMessageTarget;
    std::string endMessage = "CutSceneCompleted";

    void Start() override;
    void Update() override;

    /// Moves on from where the cursor is.
    void Play();
    /// Holds the object where it is.
    void Stop();
    /// Back to the start of the path, travelling forward.
    void Rewind();
    /// Reads the points again (after the path object's children moved) and places the object on the path.
    void Rebuild();

    [[nodiscard]] bool isPlaying() const { return playing; }
    /// Distance of the cursor from the start of the path, in metres.
    [[nodiscard]] float cursor() const { return distance; }
    /// Length of the path in metres (0 until it is built or with fewer than two points).
    [[nodiscard]] float length() const { return totalLength; }
    /// The point of the path at a distance from its start (clamped to the path).
    [[nodiscard]] Vector3 PositionAt(float metres) const;
    /// Moves the cursor by `metres` of travel, applying the end behaviour; the heart of Update.
    void Advance(float metres);

    static void Reflect(TypeBuilder<SplinePathMover>& t);

private:
    [[nodiscard]] int SegmentCount() const;
    /// A point of segment `segment` at curve parameter t in 0..1.
    [[nodiscard]] Vector3 CurvePoint(int segment, float t) const;
    [[nodiscard]] Vector3 ControlPoint(int index) const;
    void BuildLengthTable();
    void ReachEnd();
    void Place();

    std::vector<Vector3> knots;
    /// Cumulative distance at each sample of the curve; samples are spread evenly in curve parameter.
    std::vector<float> sampleDistances;
    float totalLength = 0.0f;
    float distance = 0.0f;
    /// +1 forward, -1 on the way back of a bounce.
    float direction = 1.0f;
    bool playing = false;
    bool built = false;
    /// A path with no length reports its end once and then stays put.
    bool reportedDegenerateEnd = false;
};

} // namespace engine
