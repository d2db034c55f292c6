// Shader programs: file lookup, the version line, compile and link errors.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "opengl/program.h"
#include "tests/cpp/gl_fixture.h"

namespace {

// The sources carry no #version line, because the engine puts its own in front. The output uv is
// what the next stage has to match by name and type.
const char* const kVertex =
    "layout(location = 0) in vec2 p;\n"
    "out vec2 uv;\n"
    "void main() { uv = p; gl_Position = vec4(p, 0.0, 1.0); }\n";
const char* const kFragment =
    "in vec2 uv;\n"
    "out vec4 c;\n"
    "void main() { c = vec4(uv, 0.0, 1.0); }\n";
// Reads uv with another type than the vertex stage writes it.
const char* const kMismatchedFragment =
    "in vec3 uv;\n"
    "out vec4 c;\n"
    "void main() { c = vec4(uv, 1.0); }\n";
// Takes uv as an array with one element per triangle corner and hands it on as uvg. A fragment
// shader behind it must therefore read uvg, not uv.
const char* const kGeometry =
    "layout(triangles) in;\n"
    "layout(triangle_strip, max_vertices = 3) out;\n"
    "in vec2 uv[];\n"
    "out vec2 uvg;\n"
    "void main() { for (int i = 0; i < 3; ++i) { uvg = uv[i]; gl_Position = gl_in[i].gl_Position; EmitVertex(); } }\n";

// Returns the text as a string of its own, so it stays valid after the exception is gone. Only
// runtime_error is caught; another type passes through and fails the test.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no exception>";
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned. A prefix longer than the string gives false.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// GoogleTest builds a new fixture object for each test, so no test sees the shader files another
// one wrote.
class Programs : public GLTest {
protected:
    ShaderRoot shaders;
};

TEST(GlslVersion, IsTheVersionLine) {
    EXPECT_EQ(glslVersion, "#version 330\n");
    // Twelve characters and the newline. The newline matters because the file's text follows
    // directly, and a directive ends with its line.
    EXPECT_EQ(glslVersion.size(), 13u);
}

TEST_F(Programs, BuildsAndLinks) {
    shaders.write("dir/a.vert", kVertex);  // no #version of its own: the engine sends it
    shaders.write("dir/a.frag", kFragment);
    Program p("dir/a.vert", "dir/a.frag");
    GLint linked = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // Without a third file name there is no geometry stage, and the pointer stays null.
    EXPECT_EQ(p.geometryShader, nullptr);
    GLint attached = 0;
    glGetProgramiv(p.id, GL_ATTACHED_SHADERS, &attached);
    // The shaders are still attached after linking, which is why the count is 2 and not 0.
    EXPECT_EQ(attached, 2);
    GLint type = 0;
    glGetShaderiv(p.vertexShader.id, GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_VERTEX_SHADER);
    glGetShaderiv(p.fragmentShader.id, GL_SHADER_TYPE, &type);
    EXPECT_EQ(type, GL_FRAGMENT_SHADER);
}

TEST_F(Programs, RootIsUsedUnchanged) {
    shaders.write("a.vert", kVertex);
    shaders.write("a.frag", kFragment);
    // The root is joined with the relative path without being tidied first, so an extra slash at
    // its end must still lead to the file.
    setenv("ZIRV_SOURCE_PATH", (shaders.root.string() + "/").c_str(), 1);  // double slash is fine
    EXPECT_NO_THROW(Program("a.vert", "a.frag"));
    unsetenv("ZIRV_SOURCE_PATH");
    // The variable is read when a program is built, so removing it affects the very next one.
    EXPECT_EQ(messageOf([] { Program("a.vert", "a.frag"); }),
              "The environment variable ZIRV_SOURCE_PATH is not set: set it to the engine's source folder, "
              "the one that holds shaders/ and res/palettes/ (./scripts/run sets it)");
}

TEST_F(Programs, MissingFileRaisesSdlMessage) {
    const std::string message = messageOf([] { Program("none.vert", "none.frag"); });
    EXPECT_NE(message, "<no exception>");
    // SDL keeps only its latest error, so this comparison belongs right after the failed build,
    // before another SDL call can replace the text.
    EXPECT_EQ(message, SDL_GetError());
    EXPECT_NE(message.find("none.vert"), std::string::npos);  // SDL names the file it could not open
}

TEST_F(Programs, CompileErrorNamesTheFileAndNeverReadsTheNext) {
    shaders.write("bad.vert", "void main() { this is not glsl }\n");
    // The fragment file does not exist: a failed vertex shader ends the build first.
    const std::string message = messageOf([] { Program("bad.vert", "absent.frag"); });
    ASSERT_TRUE(startsWith(message, "bad.vert: Error in shader compilation: ")) << message;
    // Something has to follow the prefix: the compiler's own log, whose wording depends on the
    // driver and is not compared.
    EXPECT_GT(message.size(), std::string("bad.vert: Error in shader compilation: ").size());

    // With a vertex shader that compiles, the build gets as far as the fragment shader, and the
    // message names that file instead.
    shaders.write("a.vert", kVertex);
    shaders.write("bad.frag", "out vec4 c; void main() { c = undefinedThing; }\n");
    EXPECT_TRUE(startsWith(messageOf([] { Program("a.vert", "bad.frag"); }), "bad.frag: Error in shader compilation: "));
}

TEST_F(Programs, OwnVersionLineIsACompileError) {
    // GLSL allows #version only before everything else. The engine's line already comes first, so
    // the file's own line is a second one.
    shaders.write("versioned.vert", std::string("#version 330 core\n") + kVertex);
    shaders.write("a.frag", kFragment);
    EXPECT_TRUE(startsWith(messageOf([] { Program("versioned.vert", "a.frag"); }),
                           "versioned.vert: Error in shader compilation: "));
}

TEST_F(Programs, EmptyFileReachesTheCompilerAsTheVersionLineAlone) {
    shaders.write("empty.vert", "");
    shaders.write("a.frag", kFragment);
    const std::string message = messageOf([] { Program("empty.vert", "a.frag"); });
    // An empty stage has no main(). Drivers may report that when compiling or only when linking,
    // so both messages are accepted.
    EXPECT_TRUE(startsWith(message, "empty.vert: Error in shader compilation: ") ||
                startsWith(message, "(empty.vert,a.frag): Error in shader linking: "))
        << message;
}

TEST_F(Programs, LinkErrorsNameTheStages) {
    shaders.write("a.vert", kVertex);
    shaders.write("a.frag", kFragment);
    shaders.write("mismatched.frag", kMismatchedFragment);
    // Reads uvg as vec3 while the geometry stage writes vec2, so this time the mismatch lies
    // between the geometry and the fragment stage.
    shaders.write("mismatched_g.frag", "in vec3 uvg;\nout vec4 c;\nvoid main() { c = vec4(uvg, 1.0); }\n");
    shaders.write("a.geom", kGeometry);

    // Each file compiles on its own; only linking compares uv as vec2 on one side with vec3 on the
    // other.
    const std::string twoStages = messageOf([] { Program("a.vert", "mismatched.frag"); });
    const std::string prefix2 = "(a.vert,mismatched.frag): Error in shader linking: ";
    ASSERT_TRUE(startsWith(twoStages, prefix2)) << twoStages;
    EXPECT_GT(twoStages.size(), prefix2.size());  // the linker's log follows

    const std::string threeStages = messageOf([] { Program("a.vert", "mismatched_g.frag", "a.geom"); });
    // The names are in the order of the constructor's arguments, with the geometry file last, and
    // not in pipeline order.
    const std::string prefix3 = "(a.vert,mismatched_g.frag,a.geom): Error in shader linking: ";
    ASSERT_TRUE(startsWith(threeStages, prefix3)) << threeStages;
    EXPECT_GT(threeStages.size(), prefix3.size());

    // A failed build must not leave a program bound in the GL state.
    EXPECT_EQ(getInt(GL_CURRENT_PROGRAM), 0);
}

TEST_F(Programs, GeometryStageIsAttached) {
    shaders.write("a.vert", kVertex);
    // Reads uvg, the geometry stage's output, because the vertex stage's uv no longer reaches this
    // stage directly.
    shaders.write("a.frag",
                  "in vec2 uvg;\nout vec4 c;\nvoid main() { c = vec4(uvg, 0.0, 1.0); }\n");
    shaders.write("a.geom", kGeometry);
    Program p("a.vert", "a.frag", "a.geom");
    // Has to hold before the count is worth reading: the third file name must have produced a
    // shader object.
    ASSERT_NE(p.geometryShader, nullptr);
    GLint attached = 0;
    glGetProgramiv(p.id, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 3);
}

TEST_F(Programs, EngineShadersBuild) {
    // Stops here without a source tree, since each build below would then fail for that reason
    // alone.
    ASSERT_FALSE(shaders.previousRoot().empty()) << "run with ZIRV_SOURCE_PATH set to the source tree";
    // Points the variable at the real source tree again, so the programs come from the engine's
    // own shader files and not from the test's folder.
    setenv("ZIRV_SOURCE_PATH", shaders.previousRoot().c_str(), 1);
    const std::pair<const char*, const char*> programs[] = {
        {"2D_shaders/2D.vert", "2D_shaders/simpleTexture.frag"},
        {"2D_shaders/2D.vert", "2D_shaders/depthToColor.frag"},
        {"2D_shaders/2D_noTexCoords.vert", "2D_shaders/plainColor.frag"},
    };
    for (const auto& [vertex, fragment] : programs) {
        // Adds the fragment file's name to a failure message, which would otherwise not tell which
        // pair failed.
        SCOPED_TRACE(fragment);
        EXPECT_NO_THROW(Program(vertex, fragment));
    }
}

TEST_F(Programs, ProcessProgramRetriesAfterAFailure) {
    // Constructing it builds nothing: the files do not exist yet, and the error appears only at
    // get().
    ProcessProgram shared("late.vert", "late.frag");
    EXPECT_THROW(shared.get(), std::runtime_error);
    shaders.write("late.vert", kVertex);
    shaders.write("late.frag", kFragment);
    // The failed attempt is not remembered, so the next get() builds again and finds the files
    // written in the meantime.
    Program& p = shared.get();
    // A second get() returns the same object, so references handed out earlier still point to the
    // program in use.
    EXPECT_EQ(&shared.get(), &p);  // built once per context
}
