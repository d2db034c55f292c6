/*
 * Loads fonts into the current Dear ImGui context's atlas and switches between them while markdown
 * is drawn. The manager's setters lead to addDefaultFonts and addHeadingFont, which check their
 * input, add to the atlas and refresh the uploaded texture. The handles end up in UIManager's
 * italicFont and boldFont and in config, where formatSpan finds them as spans open and close.
 * Fonts are added outside a frame, markdown is drawn inside one.
 */
#include "ui/ui_fonts.h"

#include <cmath>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_impl_opengl3.h>

#include "opengl/gl_context.h"
#include "ui/ui_manager.h"

namespace uiFonts {

namespace {

markdown::Config config = [] {
    markdown::Config c;
    c.format = formatSpan;
    return c;
}();

ImFontAtlas& atlas() {
    if (!ImGui::GetCurrentContext()) throw std::runtime_error("Fonts need a UIManager");
    UIManager::requireNoFrame();
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    // Dear ImGui locks the atlas from NewFrame to the end of the frame, so this also catches a
    // frame the manager did not open.
    if (fonts.Locked) throw std::runtime_error("Fonts cannot be added while a user-interface frame is being built");
    return fonts;
}

// Once the renderer backend has uploaded the atlas, new fonts are only
// usable after a new upload, which needs the OpenGL context.
void requireUploadable(const ImFontAtlas& fonts) {
    if (fonts.TexID && glContext == nullptr)
        throw std::runtime_error(
            "Trying to access OpenGL functions without having a valid gl context. Please create a Window.");
}

void reupload(const ImFontAtlas& fonts) {
    if (!fonts.TexID) return;  // built at the backend's next frame
    // Adding a font discards the atlas's built pixels, so the texture must be made again. The old
    // one goes first, since creating another overwrites its handle.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

// The FreeType builder renders the bold and oblique builder flags.
ImFont* add(ImFontAtlas& fonts, const std::string& path, float size, unsigned int builderFlags = 0) {
    fonts.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    ImFontConfig cfg;
    cfg.FontBuilderFlags = builderFlags;
    ImFont* font = fonts.AddFontFromFileTTF(path.c_str(), size, &cfg);
    if (!font) throw std::runtime_error("Unable to load the font file " + path);
    return font;
}

}  // namespace

float fontSize(float sizePx) {
    const float size = std::floor(sizePx + 0.1f);
    if (!(size >= 1.0f && size <= maxFontSize))
        throw std::invalid_argument("Font size must be from 1 to 512 pixels");
    return size;
}

// 20 pixels give 1, 26 give 2 and 40 give 3; the lower bound keeps a size under 13 from scaling
// the style's paddings to zero.
float styleScale(float sizePx) { return std::fmax(1.0f, std::floor(sizePx / 13.0f)); }

// Opens the file with FreeType before the atlas is touched, because Dear ImGui may assert on a
// file it cannot read. Face and library are released before the throw, so a refused file leaks
// nothing.
void checkFontFile(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("Unable to start the font rasteriser");
    FT_Face face = nullptr;
    const bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0 && face->num_glyphs > 0;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) throw std::runtime_error("Unable to load the font file " + path);
}

void addDefaultFonts(const std::string& fontPath, float sizePx, const std::string& italicPath,
                     const std::string& boldPath) {
    const float size = fontSize(sizePx);
    ImFontAtlas& fonts = atlas();
    requireUploadable(fonts);
    checkFontFile(fontPath);
    if (!italicPath.empty()) checkFontFile(italicPath);
    if (!boldPath.empty()) checkFontFile(boldPath);

    ImGui::GetStyle().ScaleAllSizes(styleScale(sizePx));
    // While io.FontDefault is null, Dear ImGui draws with the atlas's first font, so in an empty
    // atlas the regular font has to go in before its companions and before heading fonts.
    add(fonts, fontPath, size);
    UIManager::italicFont = italicPath.empty() ? add(fonts, fontPath, size, ImGuiFreeTypeBuilderFlags_Oblique)
                                               : add(fonts, italicPath, size);
    UIManager::boldFont = boldPath.empty() ? add(fonts, fontPath, size, ImGuiFreeTypeBuilderFlags_Bold)
                                           : add(fonts, boldPath, size);
    reupload(fonts);
}

void addHeadingFont(int level, const std::string& fontPath, float sizePx, bool showSeparator) {
    if (level < 1 || level > markdown::Config::headingLevels) throw std::out_of_range("No such heading level");
    const float size = fontSize(sizePx);
    ImFontAtlas& fonts = atlas();
    requireUploadable(fonts);
    checkFontFile(fontPath);
    // The handle is made before the assignment, so the level keeps its former format if add
    // throws. Setting a level again replaces the handle, but the earlier font stays in the atlas.
    config.headings[level - 1] = {add(fonts, fontPath, size), showSeparator};
    reupload(fonts);
}

const markdown::HeadingFormat& headingFormat(int level) {
    const int n = markdown::Config::headingLevels;
    return config.headings[(level < 1 ? 1 : level > n ? n : level) - 1];
}

// Start and end calls must pair up, or the font stack is left unbalanced. A null handle may be
// pushed: Dear ImGui then pushes its default font, so headings and emphasis still draw before
// their fonts are loaded.
void formatSpan(const markdown::SpanInfo& span, bool start) {
    switch (span.kind) {
        case markdown::SpanKind::Heading: {
            const markdown::HeadingFormat& format = headingFormat(span.level);
            if (start) {
                ImGui::NewLine();
                ImGui::PushFont(format.font);
            } else {
                if (format.separator) ImGui::Separator();
                ImGui::PopFont();
                ImGui::NewLine();
            }
            break;
        }
        case markdown::SpanKind::Emphasis:
            if (start)
                ImGui::PushFont(span.level == 1 ? UIManager::italicFont : UIManager::boldFont);
            else
                ImGui::PopFont();
            break;
        default:
            markdown::defaultFormat(span, start);
    }
}

const markdown::Config& markdownConfig() { return config; }

void forgetHeadingFonts() {
    for (markdown::HeadingFormat& h : config.headings) h = markdown::HeadingFormat();
}

}  // namespace uiFonts

// --- UIManager's font and markdown members ---------------------------------

void UIManager::setDefaultFont(const std::string& fontPath, float sizePx, const std::string& italicPath,
                               const std::string& boldPath) {
    uiFonts::addDefaultFonts(fontPath, sizePx, italicPath, boldPath);
}

void UIManager::setH1Font(const std::string& fontPath, float sizePx, bool showSeparator) {
    uiFonts::addHeadingFont(1, fontPath, sizePx, showSeparator);
}

void UIManager::setH2Font(const std::string& fontPath, float sizePx, bool showSeparator) {
    uiFonts::addHeadingFont(2, fontPath, sizePx, showSeparator);
}

void UIManager::setH3Font(const std::string& fontPath, float sizePx, bool showSeparator) {
    uiFonts::addHeadingFont(3, fontPath, sizePx, showSeparator);
}

void UIManager::markdown(const std::string& text) {
    requireFrame();
    markdown::render(text.data(), text.size(), uiFonts::markdownConfig());
}
