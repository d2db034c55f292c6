/*
 * Defines the process-wide context handle and the check that throws while it is null.
 */
#include "opengl/gl_context.h"

#include <stdexcept>

GLContextHandle glContext;

void checkGLContext() {
    if (glContext == nullptr)
        throw std::runtime_error(
            "Trying to access OpenGL functions without having a valid gl context. Please create a Window.");
}
