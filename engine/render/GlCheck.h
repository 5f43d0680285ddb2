#pragma once
// GL error checking. CheckGl drains glGetError and logs each error with the place it was noticed; debug
// builds call it after every GL step of the backend, release builds once per frame.

namespace engine
{

/// Logs every pending GL error under "render" with `where`; returns true when there was none.
/// Needs a current GL context.
bool CheckGl(const char* where);

/// Same as CheckGl in debug builds; nothing in release builds.
inline bool CheckGlDebug([[maybe_unused]] const char* where)
{
#ifndef NDEBUG
    return CheckGl(where);
#else
    return true;
#endif
}

} // namespace engine
