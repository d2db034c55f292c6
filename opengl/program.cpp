/*
 * Compiles shader files, links them into programs and provides a holder that builds a program on
 * demand. Each shader's text is the common version line followed by the file's contents, and a
 * compile or link failure throws with the driver's info log. The holder compares context
 * generations on every get, so a program from an ended context is replaced instead of being used.
 */
#include "opengl/program.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "utils/ut.h"

const std::string glslVersion = "#version 330\n";

namespace {

// The info log of a shader or a program, through the matching pair of calls.
std::string infoLog(GLuint name, void (*getLength)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    getLength(name, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so that the log call gets a real buffer even when the reported length is
    // 0.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    GLsizei written = 0;
    getLog(name, static_cast<GLsizei>(log.size()), &written, log.data());
    // The written count leaves out the terminating null, so the string ends with the last log
    // character.
    return std::string(log.data(), static_cast<size_t>(written));
}

std::string shaderInfoLog(GLuint shader) { return infoLog(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string programInfoLog(GLuint program) { return infoLog(program, glGetProgramiv, glGetProgramInfoLog); }

std::string shaderPath(const std::string& fileName) { return ut::sourcePath("shaders/" + fileName); }

}  // namespace

template <unsigned N>
Program::Shader<N>::Shader(const std::string& fileName) {
    const std::string source = ut::readFile(shaderPath(fileName));
    // GLSL wants #version before any other code, so that line goes first and the files must not
    // carry their own. The null length array below means both strings are read up to their
    // terminating null.
    const char* sources[2] = {glslVersion.c_str(), source.c_str()};
    glShaderSource(this->id, 2, sources, nullptr);
    glCompileShader(this->id);
    GLint status = GL_FALSE;
    glGetShaderiv(this->id, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
        throw std::runtime_error(fileName + ": Error in shader compilation: " + shaderInfoLog(this->id));
}

// The constructor template is defined in this file only, so each stage used elsewhere has to be
// instantiated here.
template class Program::Shader<GL_VERTEX_SHADER>;
template class Program::Shader<GL_FRAGMENT_SHADER>;
template class Program::Shader<GL_GEOMETRY_SHADER>;

Program::Program(const std::string& vertexFile, const std::string& fragmentFile, const std::string& geometryFile)
    : vertexShader(vertexFile), fragmentShader(fragmentFile) {
    glAttachShader(id, vertexShader.id);
    glAttachShader(id, fragmentShader.id);
    if (!geometryFile.empty()) {
        geometryShader = std::make_unique<Shader<GL_GEOMETRY_SHADER>>(geometryFile);
        glAttachShader(id, geometryShader->id);
    }
    glLinkProgram(id);
    GLint status = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::string names = "(" + vertexFile + "," + fragmentFile;
        if (geometryShader) names += "," + geometryFile;
        throw std::runtime_error(names + "): Error in shader linking: " + programInfoLog(id));
    }
}

ProcessProgram::ProcessProgram(std::string vertexFile, std::string fragmentFile)
    : vertexFile(std::move(vertexFile)), fragmentFile(std::move(fragmentFile)) {}

// Left to the process end: the context may already be gone by then.
ProcessProgram::~ProcessProgram() { (void)program.release(); }

Program& ProcessProgram::get() {
    if (!program || !program->inCurrentContext()) {
        // The old program's destructors see another generation and skip their GL deletes, since
        // those names may now denote other objects. If the build below throws, the pointer stays
        // null and the next call tries again.
        program.reset();
        program = std::make_unique<Program>(vertexFile, fragmentFile);
    }
    return *program;
}
