#include "engine/render/GlStreamBuffer.h"

#include <GLES3/gl3.h>

namespace engine
{

GlStreamBuffer::~GlStreamBuffer()
{
    for (const unsigned int buffer : buffers)
    {
        if (buffer != 0)
        {
            glDeleteBuffers(1, &buffer);
        }
    }
}

void GlStreamBuffer::Upload(unsigned int target, std::size_t bytes, const void* data)
{
    current = hasUploaded ? (current + 1) % kCycle : 0;
    hasUploaded = true;
    if (buffers[current] == 0)
    {
        glGenBuffers(1, &buffers[current]);
    }
    glBindBuffer(target, buffers[current]);
    if (bytes > capacities[current])
    {
        // Half as much again as asked, so a slowly growing scene reallocates a few times, not every frame.
        const std::size_t capacity = bytes + bytes / 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        capacities[current] = capacity;
    }
    if (bytes > 0)
    {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

} // namespace engine
