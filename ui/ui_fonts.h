#pragma once
// Fonts of the interface and the markdown drawn with them, on the current
// Dear ImGui context: a regular font with italic and bold companions, one
// font per markdown heading level, and the span callback that switches to
// them. Free of Python; OpenGL only to rebuild an atlas the renderer backend
// has already uploaded.

#include <string>

#include "ui/markdown.h"

namespace uiFonts {

// Largest font size: a font's glyphs are rasterised into the atlas at this
// height, so the atlas stays a few tens of megabytes at most.
constexpr float maxFontSize = 512.0f;

// floor(sizePx + 0.1); std::invalid_argument unless that is 1 to maxFontSize.
float fontSize(float sizePx);
// The whole factor the style is scaled by: floor(sizePx / 13), at least 1.
float styleScale(float sizePx);

// Throws std::runtime_error naming the file unless it is a font file that
// can be read.
void checkFontFile(const std::string& path);

// Scales the style and adds the regular font, then the italic and the bold
// one: the given files, or the regular file rendered oblique or bold. Every
// file and the size are checked before anything changes.
void addDefaultFonts(const std::string& fontPath, float sizePx, const std::string& italicPath,
                     const std::string& boldPath);
// Heading level 1 to 3.
void addHeadingFont(int level, const std::string& fontPath, float sizePx, bool showSeparator);

// Heading levels above 3 use the level-3 format.
const markdown::HeadingFormat& headingFormat(int level);
void formatSpan(const markdown::SpanInfo& span, bool start);
// The process-wide configuration, formatted by formatSpan.
const markdown::Config& markdownConfig();
// Forgets the heading fonts (the regular, italic and bold handles are the
// manager's).
void forgetHeadingFonts();

}  // namespace uiFonts
