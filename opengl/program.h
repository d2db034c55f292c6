#pragma once
// Linked shader programs built from files below $ZIRV_SOURCE_PATH/shaders.

#include <memory>
#include <string>

#include "opengl/gl_object.h"

// "#version 330\n": the first source string of every shader.
extern const std::string glslVersion;

class Program : public GLObject<Program> {
public:
    template <unsigned N>
    class Shader : public GLObject<Shader<N>> {
    public:
        // Reads and compiles the file (a name relative to the shader folder).
        explicit Shader(const std::string& fileName);

        static GLuint createName() { return glCreateShader(N); }
        static void deleteName(GLuint n) { glDeleteShader(n); }
    };

    Program(const std::string& vertexFile, const std::string& fragmentFile,
            const std::string& geometryFile = "");

    void bind() const { glUseProgram(id); }
    static void unbind() { glUseProgram(0); }

    static GLuint createName() { return glCreateProgram(); }
    static void deleteName(GLuint n) { glDeleteProgram(n); }

    // Destroyed in reverse order: geometry, fragment, vertex, then the program.
    Shader<GL_VERTEX_SHADER> vertexShader;
    Shader<GL_FRAGMENT_SHADER> fragmentShader;
    std::unique_ptr<Shader<GL_GEOMETRY_SHADER>> geometryShader;
};

// A process-wide program built at its first use and built again when the
// context it was built in has ended. A failed build is retried next time.
class ProcessProgram {
public:
    ProcessProgram(std::string vertexFile, std::string fragmentFile);
    ~ProcessProgram();
    ProcessProgram(const ProcessProgram&) = delete;
    ProcessProgram& operator=(const ProcessProgram&) = delete;

    Program& get();

private:
    std::string vertexFile;
    std::string fragmentFile;
    std::unique_ptr<Program> program;
};
