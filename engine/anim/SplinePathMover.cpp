/*
 * Moves its object at an even speed along a smooth curve through a list of points. Rebuild copies
 * the points into knots and measures the curve into a distance table; Update then adds to the
 * distance travelled in Advance, and Place turns that distance into a position and facing through
 * PositionAt. The table describes the knots as they were when measured, so moved points take
 * effect at the next Rebuild.
 */
#include "engine/anim/SplinePathMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
/// Samples per segment for the distance table; enough that walking the table reads as an even speed.
constexpr int kSamplesPerSegment = 24;
/// Smallest knot interval of the centripetal parameterisation, so repeated points do not divide by zero.
constexpr float kMinimumKnotInterval = 1e-4f;
/// Metres looked ahead and behind to find the direction of travel.
constexpr float kTangentStep = 0.05f;

float KnotInterval(const Vector3& a, const Vector3& b)
{
    // Centripetal: the square root of the chord length keeps the curve free of loops and cusps.
    return std::max(std::sqrt(glm::length(b - a)), kMinimumKnotInterval);
}

// Gives a at u = ta and b at u = tb, and carries on in a straight line outside them, which
// CurvePoint relies on. ta and tb must differ, hence the smallest knot interval.
Vector3 Blend(const Vector3& a, const Vector3& b, float ta, float tb, float u)
{
    return a * ((tb - u) / (tb - ta)) + b * ((u - ta) / (tb - ta));
}
} // namespace

// Rebuild also places the object, so it sits on the path even when it does not start playing.
void SplinePathMover::Start()
{
    Rebuild();
    playing = playOnStart;
}

void SplinePathMover::Update()
{
    if (!playing)
    {
        return;
    }
    Advance(speed * Time::deltaTime());
    // Runs even if Advance has just stopped the motion, so the object still lands on the final
    // point.
    Place();
}

void SplinePathMover::Play()
{
    if (!built)
    {
        Rebuild();
    }
    // A finished path starts over; one stopped midway resumes where it was. Without the length
    // test a path of no length would count as finished, and Rewind would clear
    // reportedDegenerateEnd, letting its end be reported again.
    if (endBehaviour == PathEndBehaviour::Stop && totalLength >= kMinimumLength && distance >= totalLength)
    {
        Rewind();
    }
    playing = true;
}

void SplinePathMover::Stop()
{
    playing = false;
}

// Direction is reset too, since a bouncing path may be on its way back. Whether it is playing does
// not change.
void SplinePathMover::Rewind()
{
    distance = 0.0f;
    direction = 1.0f;
    reportedDegenerateEnd = false;
    Place();
}

void SplinePathMover::Rebuild()
{
    knots.clear();
    // A holder takes precedence over points, even when it has no children and so yields no knots.
    if (const Transform* holder = path.get())
    {
        for (const Transform* child : holder->Children())
        {
            knots.push_back(child->position());
        }
    }
    else
    {
        knots = points;
    }
    built = true;
    BuildLengthTable();
    // Progress survives a rebuild where it fits: at 8 m on a path now 6 m long, the object moves
    // to the 6 m end.
    distance = std::clamp(distance, 0.0f, totalLength);
    Place();
}

// Four knots make three segments when open and four when closed, the last one leading back to the
// first.
int SplinePathMover::SegmentCount() const
{
    const int n = static_cast<int>(knots.size());
    if (n < 2)
    {
        return 0;
    }
    return closed ? n : n - 1;
}

Vector3 SplinePathMover::ControlPoint(int index) const
{
    const int n = static_cast<int>(knots.size());
    if (closed)
    {
        // The remainder of a negative number is negative in C++, so n is added: with four knots,
        // index -1 becomes 3 and index 4 becomes 0.
        return knots[static_cast<std::size_t>(((index % n) + n) % n)];
    }
    // An open path is extended by mirroring its end spans, so the curve leaves and meets its ends straight.
    if (index < 0)
    {
        // Needs two knots; callers check SegmentCount first. Knots at 0 and 3 give a mirrored
        // point at -3.
        return 2.0f * knots[0] - knots[1];
    }
    if (index >= n)
    {
        return 2.0f * knots[static_cast<std::size_t>(n - 1)] - knots[static_cast<std::size_t>(n - 2)];
    }
    return knots[static_cast<std::size_t>(index)];
}

Vector3 SplinePathMover::CurvePoint(int segment, float t) const
{
    const Vector3 p0 = ControlPoint(segment - 1);
    const Vector3 p1 = ControlPoint(segment);
    const Vector3 p2 = ControlPoint(segment + 1);
    const Vector3 p3 = ControlPoint(segment + 2);
    const float t0 = 0.0f;
    const float t1 = t0 + KnotInterval(p0, p1);
    const float t2 = t1 + KnotInterval(p1, p2);
    const float t3 = t2 + KnotInterval(p2, p3);
    const float u = t1 + (t2 - t1) * t;
    // Barry and Goldman's pyramid: the curve runs from p1 (t = 0) to p2 (t = 1).
    const Vector3 a1 = Blend(p0, p1, t0, t1, u);
    const Vector3 a2 = Blend(p1, p2, t1, t2, u);
    const Vector3 a3 = Blend(p2, p3, t2, t3, u);
    const Vector3 b1 = Blend(a1, a2, t0, t2, u);
    const Vector3 b2 = Blend(a2, a3, t1, t3, u);
    return Blend(b1, b2, t1, t2, u);
}

// Entry i holds the distance at curve parameter i / kSamplesPerSegment, summed from straight
// chords. Three segments give 73 entries, because neighbouring segments share their border sample.
void SplinePathMover::BuildLengthTable()
{
    sampleDistances.clear();
    totalLength = 0.0f;
    const int segments = SegmentCount();
    if (segments == 0)
    {
        return;
    }
    sampleDistances.reserve(static_cast<std::size_t>(segments * kSamplesPerSegment + 1));
    sampleDistances.push_back(0.0f);
    Vector3 previous = CurvePoint(0, 0.0f);
    for (int s = 0; s < segments; ++s)
    {
        for (int i = 1; i <= kSamplesPerSegment; ++i)
        {
            const Vector3 p = CurvePoint(s, static_cast<float>(i) / kSamplesPerSegment);
            totalLength += glm::length(p - previous);
            sampleDistances.push_back(totalLength);
            previous = p;
        }
    }
}

Vector3 SplinePathMover::PositionAt(float metres) const
{
    if (knots.empty())
    {
        // With no knots the object's own position is returned, so it stays where it is.
        return transform() != nullptr ? transform()->position() : Vector3(0.0f);
    }
    if (SegmentCount() == 0 || totalLength < kMinimumLength)
    {
        return knots.front();
    }
    const float s = std::clamp(metres, 0.0f, totalLength);
    // The sample interval holding s, then the curve parameter in proportion within it.
    const auto upper = std::upper_bound(sampleDistances.begin(), sampleDistances.end(), s);
    // One before the first entry greater than s. In a table 0, 1, 3 with s = 2 that is entry 1,
    // halfway to the next. At the full length the search runs off the end, so the cap keeps entry
    // i + 1 valid.
    const std::size_t i =
        std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(upper - sampleDistances.begin() - 1, 0)),
                 sampleDistances.size() - 2);
    const float span = sampleDistances[i + 1] - sampleDistances[i];
    // Repeated points can give an interval of zero length, which must not be divided by.
    const float fraction = span > 0.0f ? (s - sampleDistances[i]) / span : 0.0f;
    const float global = (static_cast<float>(i) + fraction) / kSamplesPerSegment;
    // At the path's end `global` equals the segment count; the cap selects the last segment with t
    // = 1.
    const int segment = std::min(static_cast<int>(global), SegmentCount() - 1);
    return CurvePoint(segment, global - static_cast<float>(segment));
}

void SplinePathMover::Advance(float metres)
{
    if (!built)
    {
        Rebuild();
    }
    // Movement is forward only: zero or negative speed leaves the distance alone and reports no
    // end.
    if (metres <= 0.0f)
    {
        return;
    }
    if (totalLength < kMinimumLength)
    {
        // Nowhere to go: the end is reached at once, and said once, so a waiting listener is never stuck.
        if (!reportedDegenerateEnd)
        {
            reportedDegenerateEnd = true;
            playing = false;
            ReachEnd();
        }
        return;
    }
    switch (endBehaviour)
    {
    case PathEndBehaviour::Wrap:
        distance += metres;
        // A long step may pass the end several times, each reported: on a 10 m path, 9 m plus 12 m
        // gives 21, 11, then 1, with two reports.
        while (distance >= totalLength)
        {
            distance -= totalLength;
            ReachEnd();
        }
        break;
    case PathEndBehaviour::Bounce:
    {
        float at = distance + direction * metres;
        // Reflects until the position lies inside the path. On 10 m, from 9 m forward by 25 m: 34
        // folds to -14, then 14, then 6 heading back, with two ends reported.
        for (;;)
        {
            if (direction > 0.0f && at >= totalLength)
            {
                at = 2.0f * totalLength - at;
                direction = -1.0f;
                ReachEnd();
            }
            else if (direction < 0.0f && at <= 0.0f)
            {
                // Turning at the start is not an end of the path.
                at = -at;
                direction = 1.0f;
            }
            else
            {
                break;
            }
        }
        distance = at;
        break;
    }
    case PathEndBehaviour::Stop:
        distance += metres;
        if (distance >= totalLength)
        {
            distance = totalLength;
            // Cleared before the message goes out, so a listener that calls Play in response is
            // not stopped again.
            playing = false;
            ReachEnd();
        }
        break;
    }
}

void SplinePathMover::ReachEnd()
{
    if (GameObject* target = endMessageTarget.get(); target != nullptr && !endMessage.empty())
    {
        target->SendMessage(endMessage);
    }
}

void SplinePathMover::Place()
{
    Transform* self = transform();
    if (self == nullptr || knots.empty())
    {
        return;
    }
    self->SetPosition(PositionAt(distance));
    if (lookMode == PathLookMode::AlongPath && totalLength >= kMinimumLength)
    {
        // Multiplying by direction makes the object face backwards along the path on a return
        // trip. At either end one sample is clamped to the end point, and the other still gives a
        // direction.
        const Vector3 ahead = PositionAt(distance + direction * kTangentStep);
        const Vector3 behind = PositionAt(distance - direction * kTangentStep);
        const Vector3 travel = ahead - behind;
        // Too small a difference cannot be normalised, so the previous rotation is kept.
        if (glm::length(travel) > kMinimumLength)
        {
            self->SetRotation(Quat::LookRotation(glm::normalize(travel)));
        }
    }
    else if (lookMode == PathLookMode::AtTarget)
    {
        if (const Transform* target = lookTarget.get())
        {
            self->LookAt(target->position());
        }
    }
}

// Lists the settings and the three operations; running state such as distance, direction and knots
// is left out.
void SplinePathMover::Reflect(TypeBuilder<SplinePathMover>& t)
{
    using S = SplinePathMover;
    t.Field("path", &S::path)
        .Field("points", &S::points)
        .Field("closed", &S::closed)
        .Field("speed", &S::speed)
        .Field("endBehaviour", &S::endBehaviour)
        .Field("lookMode", &S::lookMode)
        .Field("lookTarget", &S::lookTarget)
        .Field("playOnStart", &S::playOnStart)
        .Field("endMessageTarget", &S::endMessageTarget)
        .Field("endMessage", &S::endMessage);
    t.Operation("Play", &S::Play).Operation("Stop", &S::Stop).Operation("Rewind", &S::Rewind);
}

INK_REGISTER_COMPONENT(SplinePathMover)

} // namespace engine
