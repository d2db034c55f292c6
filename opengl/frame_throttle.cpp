/*
 * Holds one fence between calls: the old one is waited for and deleted before a new one replaces
 * it.
 */
#include "opengl/frame_throttle.h"

void FrameThrottle::frameSubmitted() {
    if (previous && contextGeneration == glContext.generation()) {
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        glDeleteSync(previous);
    }
    previous = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    contextGeneration = glContext.generation();
    glFlush();
}
