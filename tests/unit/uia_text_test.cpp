// The Text pattern of labels, called as UI Automation calls it, in process:
// which elements have it, the caption's text, moving and expanding ranges
// by unit (UTF-16 offsets, a surrogate pair one character), the boxes of
// the text against the node's character boxes, and ranges that outlive
// their label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/backends/win32/uia_text_api.h"
#include "framework/controls/label.h"
#include "tests/unit/uia_fixture.h"

using namespace gui;
using namespace gui::backends::win32;
using namespace uia_testing;
using uia::ITextProvider;
using uia::ITextRangeProvider;

namespace {

// Checks a label's Text pattern by calling its COM interfaces directly while the form is shown.
// The cases run inside whileShown and reach a range through pattern and document, or through
// caretAt when they need a position inside the text. The free helpers turn what a range hands out
// into plain C++ values and release the BSTR or SAFEARRAY, so a returned object must not be used
// after them. Moving and expanding change a range in place; a case that needs the old extent later
// clones the range first or asks for a new one.
std::string read(ITextRangeProvider* range, int maxLength = -1) {
  BSTR text = nullptr;
  EXPECT_EQ(range->GetText(maxLength, &text), S_OK);
  const std::string out = narrow(text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

// The UTF-16 units of a range, for text that is not ASCII.
std::wstring readWide(ITextRangeProvider* range, int maxLength = -1) {
  BSTR text = nullptr;
  EXPECT_EQ(range->GetText(maxLength, &text), S_OK);
  const std::wstring out(text, SysStringLen(text));
  SysFreeString(text);
  return out;
}

// UI Automation returns one flat array of doubles, four to a box: left, top, width, height. The
// upper bound is inclusive, so two boxes give upper 7 and the loop reads at 0 and 4. An empty
// array leaves upper at -1 and yields no boxes.
std::vector<PixelRect> rectangles(ITextRangeProvider* range) {
  SAFEARRAY* array = nullptr;
  EXPECT_EQ(range->GetBoundingRectangles(&array), S_OK);
  std::vector<PixelRect> out;
  LONG upper = -1;
  SafeArrayGetUBound(array, 1, &upper);
  double* v = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&v));
  for (LONG i = 0; i + 3 <= upper; i += 4)
    out.push_back({int(v[i]), int(v[i + 1]), int(v[i + 2]), int(v[i + 3])});
  SafeArrayUnaccessData(array);
  SafeArrayDestroy(array);
  return out;
}

// Destroys the array it measures, so call it once per array. The bound is inclusive: an empty
// array has -1 and gives 0, an array of one has 0 and gives 1.
LONG length(SAFEARRAY* array) {
  LONG upper = -1;
  SafeArrayGetUBound(array, 1, &upper);
  SafeArrayDestroy(array);
  return upper + 1;
}

// Shared edges count as inside, so a rectangle contains itself.
bool contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// The helpers return void and fill an out parameter because ASSERT_* can only be used in void
// functions. A failed ASSERT_* leaves the helper alone; the calling case runs on, possibly with an
// empty Ref.
class TextPatterns : public Providers {
 protected:
  // Repeated calls for one control are expected to give the same provider: a case compares this
  // pointer with what GetEnclosingElement returns.
  Provider* element(TControl* control) { return host.providerOf(tree.nodeOf(control), nullptr); }
  // The Text pattern of `element`, if it has one.
  void pattern(IRawElementProviderSimple* element, Ref<ITextProvider>& out) {
    Ref<IUnknown> found;
    // An element without the pattern still answers S_OK, with a null pointer. `out` then stays
    // empty, which is how OnLabelsOnly tells the two kinds apart.
    ASSERT_EQ(element->GetPatternProvider(uia::kTextPattern, found.out()), S_OK);
    if (found.p) {
      ASSERT_EQ(found->QueryInterface(__uuidof(ITextProvider), reinterpret_cast<void**>(out.out())),
                S_OK);
    }
  }
  void document(TControl* label, Ref<ITextRangeProvider>& out) {
    Ref<ITextProvider> text;
    pattern(element(label), text);
    ASSERT_NE(text.p, nullptr);
    ASSERT_EQ(text->get_DocumentRange(out.out()), S_OK);
  }
  // A range of the caption, empty, `offset` characters in.
  void caretAt(int offset, Ref<ITextRangeProvider>& out) {
    document(FrmLoading->Label1, out);
    // Pulling the end back to the range's own start makes the range empty, so Move steps a caret
    // through the text. A caret can also stand after the last character, as offset 13 of the
    // caption needs.
    out->MoveEndpointByRange(uia::TextPatternRangeEndpoint_End, out.p,
                             uia::TextPatternRangeEndpoint_Start);
    int moved = 0;
    out->Move(uia::TextUnit_Character, offset, &moved);
    // Move stops at the end of the text and reports the steps it made, so an offset of 14 in the
    // 13 character caption would fail here instead of testing the wrong place.
    ASSERT_EQ(moved, offset);
  }
};

TEST_F(TextPatterns, OnLabelsOnly) {
  whileShown([&] {
    const struct {
      TControl* control;
      long type;
      bool text;
    } cases[] = {{FrmLoading->Label1, uia::kText, true},
                 {FrmLoading->btnfechar, uia::kButton, false}};
    for (const auto& c : cases) {
      Provider* e = element(c.control);
      Ref<ITextProvider> text;
      pattern(e, text);
      EXPECT_EQ(text.p != nullptr, c.text) << c.type;
      // A client can ask for the property without fetching the pattern, so the two answers have to
      // agree.
      EXPECT_EQ(number(e, uia::kIsTextPatternAvailable), c.text ? 1 : 0) << c.type;
      EXPECT_EQ(number(e, uia::kControlType), c.type);
    }
  });
}

TEST_F(TextPatterns, DocumentIsTheCaptionReadOnlyWithoutSelection) {
  whileShown([&] {
    Ref<ITextProvider> text;
    pattern(element(FrmLoading->Label1), text);
    Ref<ITextRangeProvider> all;
    ASSERT_EQ(text->get_DocumentRange(all.out()), S_OK);
    EXPECT_EQ(read(all.p), "AGUARDE .....");
    EXPECT_EQ(read(all.p, 7), "AGUARDE");
    EXPECT_EQ(read(all.p, 0), "");
    // -1 means no limit; another negative length has to be refused, and `none` is then neither
    // read nor freed.
    BSTR none = nullptr;
    EXPECT_EQ(all->GetText(-2, &none), E_INVALIDARG);

    uia::SupportedTextSelection selection{};
    EXPECT_EQ(text->get_SupportedTextSelection(&selection), S_OK);
    EXPECT_EQ(selection, uia::SupportedTextSelection_None);
    // One variable serves three calls in turn; length() destroys the array before the next call
    // overwrites the pointer.
    SAFEARRAY* array = nullptr;
    ASSERT_EQ(text->GetSelection(&array), S_OK);
    EXPECT_EQ(length(array), 0);
    ASSERT_EQ(all->GetChildren(&array), S_OK);
    EXPECT_EQ(length(array), 0);
    ASSERT_EQ(text->GetVisibleRanges(&array), S_OK);
    EXPECT_EQ(length(array), 1);
    // With no selection supported, the three selection calls have to be refused rather than
    // silently succeed.
    for (HRESULT result : {all->Select(), all->AddToSelection(), all->RemoveFromSelection()})
      EXPECT_EQ(result, uia::kInvalidOperation);
    EXPECT_EQ(all->ScrollIntoView(TRUE), S_OK);

    VARIANT v;
    ASSERT_EQ(all->GetAttributeValue(uia::kIsReadOnlyAttribute, &v), S_OK);
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, VARIANT_TRUE);
    // An attribute the range does not support is no error: the call succeeds and returns a
    // reserved object that clients recognise by its address, hence the pointer comparison below.
    constexpr TEXTATTRIBUTEID kFontName = 40005;
    ASSERT_EQ(all->GetAttributeValue(kFontName, &v), S_OK);
    IUnknown* notSupported = nullptr;
    using Reserved = HRESULT WINAPI(IUnknown**);
    // GetModuleHandleW does not load the library, so this relies on uiautomationcore.dll being in
    // the process already.
    auto* reserved = reinterpret_cast<Reserved*>(reinterpret_cast<void*>(GetProcAddress(
        GetModuleHandleW(L"uiautomationcore.dll"), "UiaGetReservedNotSupportedValue")));
    ASSERT_NE(reserved, nullptr);
    reserved(&notSupported);
    EXPECT_EQ(v.vt, VT_UNKNOWN);
    EXPECT_EQ(v.punkVal, notSupported);

    Ref<IRawElementProviderSimple> enclosing;
    ASSERT_EQ(all->GetEnclosingElement(enclosing.out()), S_OK);
    EXPECT_EQ(enclosing.p, element(FrmLoading->Label1));
    Ref<ITextRangeProvider> found, missing;
    BSTR dots = SysAllocString(L"aguarde");
    // The flags are backward, then ignore case. The lower-case text matches the capitals only when
    // case is ignored; otherwise the call still succeeds and returns a null range.
    ASSERT_EQ(all->FindText(dots, FALSE, TRUE, found.out()), S_OK);
    ASSERT_EQ(all->FindText(dots, FALSE, FALSE, missing.out()), S_OK);
    SysFreeString(dots);
    ASSERT_NE(found.p, nullptr);
    EXPECT_EQ(read(found.p), "AGUARDE");
    EXPECT_EQ(missing.p, nullptr);
  });
}

// Moving an empty range from the start as far as it goes counts the units.
TEST_F(TextPatterns, MovingCountsUnits) {
  whileShown([&] {
    const struct {
      uia::TextUnit unit;
      int count;
    } cases[] = {{uia::TextUnit_Character, 13},
                 {uia::TextUnit_Word, 2},
                 {uia::TextUnit_Line, 1},
                 {uia::TextUnit_Paragraph, 1},
                 {uia::TextUnit_Document, 1}};
    for (const auto& c : cases) {
      Ref<ITextRangeProvider> caret;
      caretAt(0, caret);
      int moved = 0;
      // 1000 is far more than the caption holds, so Move stops at the end and `moved` is the
      // number of units: 13 characters, or the 2 words "AGUARDE " and ".....".
      ASSERT_EQ(caret->Move(c.unit, 1000, &moved), S_OK);
      EXPECT_EQ(moved, c.count) << c.unit;
      ASSERT_EQ(caret->Move(c.unit, -1000, &moved), S_OK);
      EXPECT_EQ(moved, -c.count) << c.unit;
    }
    Ref<ITextRangeProvider> all;
    document(FrmLoading->Label1, all);
    int moved = 0;
    // The end travels back over all 13 characters to the start, which leaves the range empty.
    ASSERT_EQ(all->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_End, uia::TextUnit_Character,
                                      -1000, &moved),
              S_OK);
    EXPECT_EQ(moved, -13);
    EXPECT_EQ(read(all.p), "");
  });
}

// A word is what whitespace separates, with the spaces after it.
TEST_F(TextPatterns, WordsExpandAndMove) {
  whileShown([&] {
    const struct {
      // Offset 7 is the space and belongs to the word before it; 8 is the first dot. 13 lies after
      // the last character and still expands to the last word.
      int offset;
      const char* word;
    } cases[] = {{0, "AGUARDE "}, {3, "AGUARDE "}, {7, "AGUARDE "}, {8, "....."}, {13, "....."}};
    for (const auto& c : cases) {
      Ref<ITextRangeProvider> range;
      caretAt(c.offset, range);
      ASSERT_EQ(range->ExpandToEnclosingUnit(uia::TextUnit_Word), S_OK);
      EXPECT_EQ(read(range.p), c.word) << c.offset;
    }
    Ref<ITextRangeProvider> word;
    caretAt(2, word);
    word->ExpandToEnclosingUnit(uia::TextUnit_Character);
    EXPECT_EQ(read(word.p), "U");
    int moved = 0;
    // The range holds just "U", but moving by word first widens it to the enclosing word and then
    // goes on by one, so it ends up holding a whole word.
    ASSERT_EQ(word->Move(uia::TextUnit_Word, 1, &moved), S_OK);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(read(word.p), ".....");
    ASSERT_EQ(word->Move(uia::TextUnit_Word, 1, &moved), S_OK);
    EXPECT_EQ(moved, 0);  // the last word stays
    EXPECT_EQ(read(word.p), ".....");
    Ref<ITextRangeProvider> first;
    caretAt(0, first);
    first->ExpandToEnclosingUnit(uia::TextUnit_Word);
    int order = 0;
    word->CompareEndpoints(uia::TextPatternRangeEndpoint_Start, first.p,
                           uia::TextPatternRangeEndpoint_End, &order);
    EXPECT_EQ(order, 0);  // "....." starts where "AGUARDE " ends
    // Starts as TRUE so that the check fails unless Compare really writes FALSE.
    BOOL same = TRUE;
    word->Compare(first.p, &same);
    EXPECT_FALSE(same);
  });
}

// Offsets count UTF-16 units; a character outside the basic plane is one
// character of two units, never split.
TEST_F(TextPatterns, SurrogatePairsAreOneCharacter) {
  whileShown([&] {
    auto note = std::make_unique<TLabel>(nullptr);
    // Five UTF-16 units but four characters. The space also ends the escape \x80: with "b"
    // directly after it, the compiler would read the b as a further hex digit.
    note->SetText("a\xF0\x9F\x98\x80 b");  // a, U+1F600, space, b
    note->SetParent(FrmLoading->Layout1);
    Ref<ITextRangeProvider> all;
    document(note.get(), all);
    EXPECT_EQ(readWide(all.p), std::wstring(L"a\xD83D\xDE00 b"));
    // Two units would end between the halves of the pair, so the text stops before it.
    EXPECT_EQ(readWide(all.p, 2), L"a");

    Ref<ITextRangeProvider> caret;
    // A clone, so that emptying the caret leaves `all` spanning the whole text for the last check.
    all->Clone(caret.out());
    caret->MoveEndpointByRange(uia::TextPatternRangeEndpoint_End, caret.p,
                               uia::TextPatternRangeEndpoint_Start);
    int moved = 0;
    caret->Move(uia::TextUnit_Character, 1, &moved);
    caret->ExpandToEnclosingUnit(uia::TextUnit_Character);
    EXPECT_EQ(readWide(caret.p), std::wstring(L"\xD83D\xDE00"));
    // The range starts one character in, at unit 1, so one step back is all there is.
    caret->Move(uia::TextUnit_Character, -1000, &moved);
    EXPECT_EQ(moved, -1);
    // The start crosses five units, yet the count is four: a, the pair, the space and b.
    all->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_Start, uia::TextUnit_Character, 1000,
                            &moved);
    EXPECT_EQ(moved, 4);
  });
}

TEST_F(TextPatterns, BoxesAreTheNodesCharacterBoxesOnScreen) {
  whileShown([&] {
    platform::AccessibleNode* node = tree.nodeOf(FrmLoading->Label1);
    PixelRect caption;
    // The caption stands on one line, so its single expected box is the union of its 13 character
    // boxes.
    for (size_t i = 0; i < 13; ++i) caption = unite(caption, node->characterBounds(i));
    PixelRect dots;
    for (size_t i = 8; i < 13; ++i) dots = unite(dots, node->characterBounds(i));
    // Without this, missing character boxes could go unnoticed in the comparisons below.
    ASSERT_FALSE(dots.empty());

    Ref<ITextRangeProvider> all, last, caret;
    document(FrmLoading->Label1, all);
    EXPECT_EQ(rectangles(all.p), std::vector<PixelRect>{caption});
    // The label's bounds round its edges to the nearest pixel, while a box
    // covers every pixel its character touches: half a pixel either way.
    const PixelRect label = node->bounds();
    EXPECT_TRUE(contains({label.x - 1, label.y - 1, label.width + 2, label.height + 2}, caption));
    caretAt(8, last);
    last->ExpandToEnclosingUnit(uia::TextUnit_Word);
    EXPECT_EQ(rectangles(last.p), std::vector<PixelRect>{dots});
    caretAt(3, caret);
    EXPECT_TRUE(rectangles(caret.p).empty());  // an empty range has no box

    // A point on the left of "U" is just before it.
    Ref<ITextProvider> text;
    pattern(element(FrmLoading->Label1), text);
    const PixelRect u = node->characterBounds(2);
    Ref<ITextRangeProvider> at;
    ASSERT_EQ(text->RangeFromPoint({u.x + 0.5, u.y + u.height / 2.0}, at.out()), S_OK);
    EXPECT_EQ(read(at.p), "");
    // Expanding shows where the empty range stands: offset 2 gives "U", while 1 would give "G" and
    // 3 would give "A".
    at->ExpandToEnclosingUnit(uia::TextUnit_Character);
    EXPECT_EQ(read(at.p), "U");
  });
}

// A line is what the layout puts on one line: a wrapped label has several,
// each with its own box.
TEST_F(TextPatterns, AWrappedLabelHasALineAndABoxPerLine) {
  whileShown([&] {
    auto note = std::make_unique<TLabel>(nullptr);
    note->SetText("one moment please");
    // Narrow enough to make the text wrap; the check for more than one box below guards that,
    // since the loop over the lines would pass with a single one.
    note->SetSize({60, 80});
    note->SetParent(FrmLoading->Layout1);
    Ref<ITextRangeProvider> all;
    document(note.get(), all);
    const std::vector<PixelRect> lines = rectangles(all.p);
    ASSERT_GT(lines.size(), 1u);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].y, lines[i - 1].y);

    Ref<ITextRangeProvider> line;
    all->Clone(line.out());
    // A range spanning several lines shrinks to the line its start is on, here the first.
    line->ExpandToEnclosingUnit(uia::TextUnit_Line);
    EXPECT_EQ(read(line.p), "one");  // the layout puts the space it breaks at below
    EXPECT_EQ(rectangles(line.p), std::vector<PixelRect>{lines[0]});
    int moved = 0;
    line->MoveEndpointByRange(uia::TextPatternRangeEndpoint_End, line.p,
                              uia::TextPatternRangeEndpoint_Start);
    // From the start of the text, a caret makes one step per line, the last one taking it to the
    // end of the text.
    line->Move(uia::TextUnit_Line, 1000, &moved);
    EXPECT_EQ(moved, int(lines.size()));
  });
}

// Patterns and ranges hold their element while they live, and let go.
TEST_F(TextPatterns, RangesHoldTheirElementAndAnswerNotAvailableOnceTheLabelWent) {
  whileShown([&] {
    auto note = std::make_unique<TLabel>(nullptr);
    note->SetText("one moment");
    note->SetParent(FrmLoading->Layout1);
    Provider* e = element(note.get());
    // AddRef returns the count including the reference just taken, so one is subtracted to get the
    // count before the probe.
    const auto references = [e] {
      const ULONG count = e->AddRef();
      e->Release();
      return count - 1;
    };
    const ULONG before = references();
    {
      // The pattern, the document range and its clone hold one reference each, hence three more.
      // The block's end releases them, and the count must return to where it was.
      Ref<ITextProvider> text;
      pattern(e, text);
      Ref<ITextRangeProvider> all, copy;
      text->get_DocumentRange(all.out());
      all->Clone(copy.out());
      EXPECT_EQ(references(), before + 3);
    }
    EXPECT_EQ(references(), before);

    Ref<ITextProvider> text;
    pattern(e, text);
    Ref<ITextRangeProvider> range;
    ASSERT_EQ(text->get_DocumentRange(range.out()), S_OK);
    EXPECT_EQ(read(range.p), "one moment");
    // The label goes while `text` and `range` still hold its provider, so the calls below reach a
    // live COM object whose control no longer exists.
    note.reset();
    BSTR none = nullptr;
    int moved = 0;
    SAFEARRAY* array = nullptr;
    // `document` hides the fixture's helper of that name from here to the end of the block.
    Ref<ITextRangeProvider> clone, document;
    Ref<IRawElementProviderSimple> enclosing;
    for (HRESULT result :
         {range->GetText(-1, &none), range->Move(uia::TextUnit_Character, 1, &moved),
          range->GetBoundingRectangles(&array), range->Clone(clone.out()), range->Select(),
          range->GetEnclosingElement(enclosing.out()), text->get_DocumentRange(document.out())})
      EXPECT_EQ(result, uia::kNotAvailable);
    // A refused call must also leave its out pointer null, or the Ref would release something it
    // was never given.
    EXPECT_EQ(clone.p, nullptr);
    EXPECT_EQ(enclosing.p, nullptr);
  });
}

}  // namespace
