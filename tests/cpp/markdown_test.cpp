// Markdown renderer: span calls, rendered text, layout, wrapping and stacks
// in a bare Dear ImGui context.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cpp/bare_imgui.h"
#include "ui/markdown.h"

namespace {

using markdown::SpanKind;

// One format call reduced to plain values, so that expected and recorded sequences compare with
// ==.
struct Call {
    SpanKind kind;
    int level;
    bool start;
    bool operator==(const Call& o) const { return kind == o.kind && level == o.level && start == o.start; }
};

// What one format call looked like at the moment it ran. The item rectangle is read at that
// moment, since the next submitted item replaces it.
struct Recorded {
    Call call;
    ImVec2 itemMin, itemMax;  // end calls: the span's last piece
    bool hovered;
};

// A global that record() fills while rendering and the tests read afterwards. SetUp clears it; a
// test that indexes a later render from 0 has to clear it in between.
std::vector<Recorded> recorded;

// Stands in for the default formatter and then calls it, so layout and colours stay those of a
// normal render. The rectangles are read first, so nothing that defaultFormat submits can replace
// them. The tests use the rectangles of end calls only.
void record(const markdown::SpanInfo& span, bool start) {
    recorded.push_back({{span.kind, span.level, start}, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), span.hovered});
    markdown::defaultFormat(span, start);
}

// Keeps the start calls in call order, which gives the spans without their ends. The pairing of
// starts and ends is checked separately.
std::vector<Call> spans(const std::vector<Recorded>& r) {
    std::vector<Call> calls;
    for (const Recorded& x : r)
        if (x.call.start) calls.push_back(x.call);
    return calls;
}

// The log separates items on one line by a space: compare words.
std::string words(const std::string& log) {
    std::string out;
    for (char c : log) {
        const bool blank = c == ' ' || c == '\n';
        // Drops a blank at the start or after another blank. Newlines are stored as spaces, so
        // testing for ' ' is enough: " a \n b " becomes "a b " here, and the last blank goes after
        // the loop.
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// GoogleTest prints failed comparisons with this. A start of kind 1 and level 2 reads {1,2,start}.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << static_cast<int>(c.kind) << "," << c.level << (c.start ? ",start}" : ",end}");
}

}  // namespace

class Markdown : public BareImGui {
protected:
    void SetUp() override {
        BareImGui::SetUp();
        recorded.clear();
        config.format = record;
    }
    // Passes the length separately, so a NUL inside the string reaches the renderer instead of
    // ending the argument.
    void render(const std::string& text) { markdown::render(text.data(), text.size(), config); }
    markdown::Config config;
};

// Table test: each input gives its start calls in order and the logged text after words(). The
// table also fixes what stays plain text, such as marks inside a word, unclosed marks and a bullet
// without leading spaces.
TEST_F(Markdown, EachConstructGivesItsSpansAndText) {
    // Level is the number of # for headings and the number of marks for emphasis; the other kinds
    // use 0.
    const Call text{SpanKind::Text, 0, true}, item{SpanKind::ListItem, 0, true}, link{SpanKind::Link, 0, true};
    const Call italic{SpanKind::Emphasis, 1, true}, bold{SpanKind::Emphasis, 2, true};
    struct Case {
        std::string input;
        std::vector<Call> spans;
        std::string log;
    };
    // A heading's text is not searched for emphasis, and a link's address may hold balanced
    // parentheses. An image makes no span call of its own, only the text around it does. The path
    // "%s%n" has to come out literally, so it must not be used as a format string.
    const Case cases[] = {
        {"# Title", {{SpanKind::Heading, 1, true}}, "Title"},
        {"### Third", {{SpanKind::Heading, 3, true}}, "Third"},
        {"#### Deeper *not emphasis*", {{SpanKind::Heading, 4, true}}, "Deeper *not emphasis*"},
        {"#no heading", {text}, "#no heading"},
        {"# ", {{SpanKind::Heading, 1, true}}, ""},
        {"plain *it* and **bold** _u_ __uu__ end", {text, italic, text, bold, text, italic, text, bold, text},
         "plain it and bold u uu end"},
        {"*only*", {italic}, "only"},
        {"a*b*c snake_case_name", {text}, "a*b*c snake_case_name"},
        {"**unclosed and *", {text}, "**unclosed and *"},
        {"***three*** * spaced*", {text}, "***three*** * spaced*"},
        {"*a **b** c*", {italic}, "a **b** c"},
        {"  * item *x*", {item, italic}, "item x"},
        {"* not an item", {text}, "* not an item"},
        {"a [the link](http://x.org/a(1)) b", {text, link, text}, "a the link b"},
        {"[broken](nope", {text}, "[broken](nope"},
        {"[no url] here", {text}, "[no url] here"},
        {"see ![alt text](pics/a b.png) now", {text, text}, "see ( Image pics/a b.png not loaded ) now"},
        {"![](%s%n)", {}, "( Image %s%n not loaded )"},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so each case empties the log of calls itself.
        recorded.clear();
        const std::string log = words(logged([&] { render(c.input); }));
        EXPECT_EQ(spans(recorded), c.spans) << c.input;
        EXPECT_EQ(log, c.log) << c.input;
        // every start has its end, same kind and level, in nesting order
        std::vector<Call> open;
        for (const Recorded& r : recorded) {
            if (r.call.start) {
                open.push_back(r.call);
            } else {
                // Has to stop the test, because back() on an empty vector is undefined.
                ASSERT_FALSE(open.empty()) << c.input;
                // An end call is compared as if it were a start, because the stack holds the start
                // calls.
                EXPECT_EQ((Call{r.call.kind, r.call.level, true}), open.back()) << c.input;
                open.pop_back();
            }
        }
        EXPECT_TRUE(open.empty()) << c.input;
    }
}

// One span per source line makes the order of end calls the order of lines: heading, first line,
// item, nested, back, last are ends[0] to ends[5].
TEST_F(Markdown, LinesStackAndListItemsIndent) {
    frame([&] {
        render("# Heading\nfirst line\n\n  * item\n    * nested\n  * back\nlast\n");
    });
    std::vector<Recorded> ends;
    for (const Recorded& r : recorded)
        if (!r.call.start) ends.push_back(r);
    ASSERT_EQ(ends.size(), 6u);
    // The column of unindented text, which the heading and the line after the list must share.
    const float lineStart = ends[1].itemMin.x;
    for (size_t i = 1; i < ends.size(); ++i) EXPECT_GT(ends[i].itemMin.y, ends[i - 1].itemMin.y) << i;
    // the empty line adds at least a text line
    EXPECT_GE(ends[2].itemMin.y - ends[1].itemMax.y, ImGui::GetFontSize());
    const float itemText = ends[2].itemMin.x, nestedText = ends[3].itemMin.x;
    EXPECT_GT(itemText, lineStart);  // after the bullet
    // Two more leading spaces in the source move the text by exactly one indent step.
    EXPECT_FLOAT_EQ(nestedText - itemText, GImGui->Style.IndentSpacing);
    EXPECT_FLOAT_EQ(ends[4].itemMin.x, itemText);
    EXPECT_FLOAT_EQ(ends[5].itemMin.x, lineStart);
    EXPECT_FLOAT_EQ(ends[0].itemMin.x, lineStart);
}

TEST_F(Markdown, DegenerateLinesKeepTheLayout) {
    frame([&] { render("next"); });
    // Index 0 is the start call and 1 the end call, whose rectangle is that of the text. It serves
    // as the reference position for "next" on a first line.
    const Recorded alone = recorded[1];
    recorded.clear();
    frame([&] { render("  * \nnext"); });  // an item without text ends its line too
    // Both calls belong to "next": the item without text makes none. The same x then shows that
    // the item's indent was undone, and the greater y that the item took a line.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_FLOAT_EQ(recorded[1].itemMin.x, alone.itemMin.x);
    EXPECT_GT(recorded[1].itemMin.y, alone.itemMin.y);
    // a window narrower than one character breaks between whole UTF-8 characters
    const std::string text = "\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xbf\xc3\xbf *\xc3\xa9\xc3\xa9*";
    std::string log = logged([&] { render(text); }, ImVec2(20, 400));
    // Wrapping adds line breaks at places that depend on the font, so all blanks go before the
    // comparison. The seven characters, 14 bytes, must remain in order with none lost or doubled.
    log.erase(std::remove_if(log.begin(), log.end(), [](char c) { return c == ' ' || c == '\n'; }), log.end());
    EXPECT_EQ(log, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xbf\xc3\xbf\xc3\xa9\xc3\xa9");
}

TEST_F(Markdown, InlineSpansContinueTheLine) {
    frame([&] { render("one *two* three"); });
    // Three spans with a start and an end each, so the odd indices are the end calls.
    ASSERT_EQ(recorded.size(), 6u);
    const Recorded &one = recorded[1], &two = recorded[3], &three = recorded[5];
    EXPECT_FLOAT_EQ(two.itemMin.y, one.itemMin.y);
    EXPECT_FLOAT_EQ(three.itemMin.y, one.itemMin.y);
    // A span begins exactly where the last one ended, without item spacing; the space between the
    // words belongs to the plain text.
    EXPECT_FLOAT_EQ(two.itemMin.x, one.itemMax.x);
    EXPECT_FLOAT_EQ(three.itemMin.x, two.itemMax.x);
}

// Vertices that the body adds to the window's draw list: their horizontal
// extent, and the lines of text the cursor moved down.
struct Drawn {
    // The extents start inverted, so the first vertex replaces both. A body that draws nothing
    // leaves left greater than right.
    float left = 1e9f, right = -1e9f, workRight = 0;
    int lines = 0;
};

// Call this inside a frame with the target window current, since it compares the window's draw
// list and cursor before and after the body.
template <class Body>
Drawn drawn(Body&& body) {
    Drawn d;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Vertices before this index were there before the body, such as the window's background, and
    // do not count.
    const int first = window->DrawList->VtxBuffer.Size;
    const float y0 = window->DC.CursorPos.y;
    body();
    for (int i = first; i < window->DrawList->VtxBuffer.Size; ++i) {
        d.left = std::min(d.left, window->DrawList->VtxBuffer[i].pos.x);
        d.right = std::max(d.right, window->DrawList->VtxBuffer[i].pos.x);
    }
    // Adding 0.5 before the cut rounds to the nearest line: 34 pixels at 17 a line give 2.5, which
    // becomes 2.
    d.lines = static_cast<int>((window->DC.CursorPos.y - y0) / ImGui::GetTextLineHeightWithSpacing() + 0.5f);
    d.workRight = window->WorkRect.Max.x;
    return d;
}

TEST_F(Markdown, LongTextWrapsInsideTheWindow) {
    std::string paragraph;
    // Every word brings a leading space, so the string can follow the "*" of a list item directly.
    // The emphasis case below drops the first space, because a mark followed by a space does not
    // open emphasis.
    for (int i = 0; i < 40; ++i) paragraph += " word" + std::to_string(i);
    for (const std::string& input :
         {paragraph, "  *" + paragraph, "x *" + paragraph.substr(1) + "*", "[" + paragraph + "](u)"}) {
        Drawn d;
        frame([&] { d = drawn([&] { render(input); }); }, ImVec2(200, 600));
        EXPECT_GT(d.lines, 5) << input;
        EXPECT_LE(d.right, d.workRight + 0.5f) << input;
    }
    // a window that fits its content keeps each line whole
    Drawn whole;
    // The window has its own name, so it does not take over the size of the window used above.
    frame([&] { whole = drawn([&] { render(paragraph); }); }, ImVec2(0, 0), "auto", ImGuiWindowFlags_AlwaysAutoResize);
    EXPECT_EQ(whole.lines, 1);
}

TEST_F(Markdown, WrappedListLinesAlignWithTheItemText) {
    frame([&] { render("  * x"); });
    // A one-line item gives the column where item text starts; wrapped lines have to return to it.
    const float textColumn = recorded[1].itemMin.x;
    std::string text = "  *";
    for (int i = 0; i < 30; ++i) text += " item" + std::to_string(i);
    recorded.clear();
    Drawn d;
    frame([&] { d = drawn([&] { render(text); }); }, ImVec2(220, 600));
    // Wrapping does not split the span: many drawn lines still make one start and one end call.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_FLOAT_EQ(recorded[1].itemMin.x, textColumn);  // the last wrapped piece
    EXPECT_GT(d.lines, 3);
}

TEST_F(Markdown, StacksStayBalancedAndNulEndsTheText) {
    // Uses the default formatter alone, so recorded stays empty and the stack sizes reflect only
    // the renderer and its own formatting.
    config.format = markdown::defaultFormat;
    const std::string text = std::string("# h\n  * [l](u) *i* **b**\n[wrapped link text that is long](x)\0tail", 62);
    std::string log;
    frame([&] {
        // Taken inside the frame, after the window has made its own pushes, so that a difference
        // afterwards comes from render().
        const int colors = GImGui->ColorStack.Size, fonts = GImGui->FontStack.Size, styles = GImGui->StyleVarStack.Size;
        const float indent = ImGui::GetCurrentWindow()->DC.Indent.x;
        ImGui::LogToBuffer();
        render(text);
        // The copy has to be made before LogFinish, which clears the buffer.
        log = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        EXPECT_EQ(GImGui->ColorStack.Size, colors);
        EXPECT_EQ(GImGui->FontStack.Size, fonts);
        EXPECT_EQ(GImGui->StyleVarStack.Size, styles);
        // The list item indents the cursor, and the text after it must be back at the starting
        // indent.
        EXPECT_FLOAT_EQ(ImGui::GetCurrentWindow()->DC.Indent.x, indent);
    }, ImVec2(120, 400));
    EXPECT_EQ(log.find("tail"), std::string::npos);
    EXPECT_NE(log.find("wrapped"), std::string::npos);
}

TEST_F(Markdown, LinksAreColouredUnderlinedAndReportHover) {
    // first frame lays the link out; the second hovers it
    frame([&] { render("go [there](u) now"); });
    // The calls are text start, text end, link start, link end, so index 3 holds the link's
    // rectangle.
    const Recorded linkEnd = recorded[3];
    ASSERT_EQ(linkEnd.call, (Call{SpanKind::Link, 0, false}));
    EXPECT_FALSE(linkEnd.hovered);
    // The centre of the link as laid out by the first frame. The second frame renders the same
    // text at the same place, so the mouse lies on it.
    ImGui::GetIO().MousePos = (linkEnd.itemMin + linkEnd.itemMax) * 0.5f;
    // Held down in this frame and released before the next one, which completes a click on the
    // link.
    ImGui::GetIO().MouseDown[0] = true;
    recorded.clear();
    ImU32 underline = 0;
    frame([&] {
        render("go [there](u) now");
        underline = ImGui::GetColorU32(ImGuiCol_ButtonHovered);
    });
    EXPECT_TRUE(recorded[3].hovered);
    ImGui::GetIO().MouseDown[0] = false;
    frame([&] { render("go [there](u) now"); });  // a click does nothing
    // the underline: a line of the hovered colour along the link's bottom
    bool found = false;
    // The draw data is that of the last frame, where the mouse still rests on the link, so the
    // underline has its hovered colour.
    const ImDrawList* draw = ImGui::GetDrawData()->CmdLists[0];
    for (int i = 0; i < draw->VtxBuffer.Size; ++i)
        if (draw->VtxBuffer[i].col == underline && std::abs(draw->VtxBuffer[i].pos.y - linkEnd.itemMax.y) <= 1.0f) found = true;
    EXPECT_TRUE(found);
}
