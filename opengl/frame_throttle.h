#pragma once
// Bounds the frames queued in the driver to the one being drawn and the one
// before it. A swap that does not wait (an offscreen surface, no vertical
// sync) otherwise lets the loop queue frames faster than they are drawn, and
// the driver's memory grows with the queue.

#include <cstdint>

#include "opengl/gl_context.h"

class FrameThrottle {
public:
    // After a frame's swap: waits (at most a second) until the frame before
    // it is drawn, marks this one and flushes it. A mark of an ended context
    // is dropped unread.
    void frameSubmitted();

private:
    GLsync previous = nullptr;
    uint64_t contextGeneration = 0;
};
