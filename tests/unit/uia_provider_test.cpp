// The UI Automation providers of the overlay, called as UI Automation calls
// them, in process: Wine's UI Automation has no IUIAutomation client to
// reach them from outside. Properties, navigation through the fragment
// tree, hit testing, focus, Invoke (run with the window's input, as a click),
// the events raised (focus, the window closed and opened, the busy status),
// and providers that outlive the tree or their control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/label.h"
#include "tests/unit/uia_fixture.h"

using namespace gui;
using namespace gui::backends::win32;
using namespace uia_testing;

namespace {

TEST_F(Providers, FrameIsTheFragmentRootWithCaptionAndBusyStatus) {
  whileShown([&] {
    uia::Provider* frame = root();
    EXPECT_EQ(number(frame, uia::kControlType), uia::kWindow);
    EXPECT_EQ(text(frame, uia::kName), "FrmLoading");
    EXPECT_EQ(text(frame, uia::kHelpText), "AGUARDE .....");
    EXPECT_EQ(text(frame, uia::kItemStatus), "Busy");
    EXPECT_EQ(text(frame, uia::kFrameworkId), "Tessaril");
    EXPECT_EQ(number(frame, uia::kIsDialog), 1);
    IRawElementProviderFragmentRoot* asRoot = nullptr;
    ASSERT_EQ(frame->QueryInterface(__uuidof(IRawElementProviderFragmentRoot),
                                    reinterpret_cast<void**>(&asRoot)),
              S_OK);
    asRoot->Release();
    IInvokeProvider* invoke = nullptr;
    EXPECT_EQ(frame->QueryInterface(__uuidof(IInvokeProvider), reinterpret_cast<void**>(&invoke)),
              E_NOINTERFACE);
    SAFEARRAY* id = nullptr;
    EXPECT_EQ(frame->GetRuntimeId(&id), S_OK);
    EXPECT_EQ(id, nullptr);  // the hosting window gives the root its id
  });
}

TEST_F(Providers, NavigationWalksButtonAndCaption) {
  whileShown([&] {
    struct Part {
      long type;
      std::string name;
      long focusable, content;
    };
    const Part parts[] = {{uia::kButton, "X", 1, 1},  // the unnamed logo is left out
                          {uia::kText, "AGUARDE .....", 0, 1}};
    Ref child;
    ASSERT_EQ(root()->Navigate(NavigateDirection_FirstChild, child.out()), S_OK);
    for (const Part& part : parts) {
      ASSERT_NE(child.p, nullptr) << part.name;
      EXPECT_EQ(number(simple(child.p), uia::kControlType), part.type);
      EXPECT_EQ(text(simple(child.p), uia::kName), part.name);
      EXPECT_EQ(number(simple(child.p), uia::kIsKeyboardFocusable), part.focusable);
      EXPECT_EQ(number(simple(child.p), uia::kIsContentElement), part.content);
      EXPECT_EQ(number(simple(child.p), uia::kIsOffscreen), 0);
      Ref parent;
      child.p->Navigate(NavigateDirection_Parent, parent.out());
      EXPECT_EQ(simple(parent.p), root());
      Ref next;
      child.p->Navigate(NavigateDirection_NextSibling, next.out());
      std::swap(child.p, next.p);
    }
    EXPECT_EQ(child.p, nullptr);
    Ref last, before;
    root()->Navigate(NavigateDirection_LastChild, last.out());
    last.p->Navigate(NavigateDirection_PreviousSibling, before.out());
    EXPECT_EQ(number(simple(before.p), uia::kControlType), uia::kButton);
  });
}

TEST_F(Providers, BoundsAndHitTestingUseDesktopPixels) {
  whileShown([&] {
    Ref button, none;
    ASSERT_EQ(root()->ElementProviderFromPoint(1890, 15, button.out()), S_OK);
    ASSERT_NE(button.p, nullptr);
    UiaRect r{};
    button.p->get_BoundingRectangle(&r);
    EXPECT_EQ(r.left, 1881);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.width, 31);
    EXPECT_EQ(r.height, 22);
    EXPECT_EQ(number(simple(button.p), uia::kControlType), uia::kButton);
    root()->ElementProviderFromPoint(10, 10, none.out());
    EXPECT_EQ(none.p, nullptr);  // the frame itself
    root()->get_BoundingRectangle(&r);
    EXPECT_EQ(r.width, 1920);
    EXPECT_EQ(r.height, 1030);
  });
}

TEST_F(Providers, FocusAndInvokeGoThroughTheFramework) {
  whileShown([&] {
    Ref button, focused;
    root()->Navigate(NavigateDirection_FirstChild, button.out());
    root()->GetFocus(focused.out());
    EXPECT_EQ(focused.p, nullptr);
    EXPECT_EQ(button.p->SetFocus(), S_OK);
    FrmLoading->DeliverInput();
    EXPECT_EQ(FrmLoading->Focused(), FrmLoading->btnfechar);
    EXPECT_EQ(number(simple(button.p), uia::kHasKeyboardFocus), 1);
    root()->GetFocus(focused.out());
    EXPECT_EQ(focused.p, button.p);

    IUnknown* pattern = nullptr;
    ASSERT_EQ(simple(button.p)->GetPatternProvider(uia::kInvokePattern, &pattern), S_OK);
    ASSERT_NE(pattern, nullptr);
    IInvokeProvider* invoke = nullptr;
    ASSERT_EQ(pattern->QueryInterface(__uuidof(IInvokeProvider), reinterpret_cast<void**>(&invoke)),
              S_OK);
    EXPECT_EQ(invoke->Invoke(), S_OK);
    EXPECT_FALSE(Application->Terminated());  // not from inside the call
    FrmLoading->DeliverInput();
    EXPECT_TRUE(Application->Terminated());
    invoke->Release();
    pattern->Release();
  });
}

// Only for a window a client has asked for (here by taking its root).
TEST_F(Providers, EventsForTheFocusTheWindowAndTheBusyStatus) {
  whileShown([&] {
    IRawElementProviderSimple* frame = root();
    EXPECT_TRUE(raised.empty());
    FrmLoading->FloatAnimation1->Stop();
    FrmLoading->FloatAnimation1->Start();
    fx.backend().key(Key::Tab);
    FrmLoading->DeliverInput();
    FrmLoading->Hide();
    FrmLoading->Show();
    IRawElementProviderSimple* button =
        host.providerOf(tree.nodeOf(FrmLoading->btnfechar), nullptr);
    const std::vector<Raised> expected{
        {frame, uia::kItemStatus, "Busy", ""},     {frame, uia::kItemStatus, "", "Busy"},
        {button, uia::kFocusChangedEvent, "", ""}, {frame, uia::kItemStatus, "Busy", ""},
        {frame, uia::kWindowClosedEvent, "", ""},  {frame, uia::kWindowOpenedEvent, "", ""},
        {frame, uia::kItemStatus, "", "Busy"}};
    EXPECT_EQ(raised, expected);
  });
}

TEST_F(Providers, ProviderOfAControlDestroyedAnswersNotAvailable) {
  whileShown([&] {
    auto note = std::make_unique<TLabel>(nullptr);
    note->SetText("one moment");
    note->SetParent(FrmLoading->Layout1);
    Ref last;
    root()->Navigate(NavigateDirection_LastChild, last.out());
    EXPECT_EQ(text(simple(last.p), uia::kName), "one moment");
    note.reset();
    VARIANT v;
    EXPECT_EQ(simple(last.p)->GetPropertyValue(uia::kName, &v), uia::kNotAvailable);
  });
}

TEST_F(Providers, ProvidersHeldAfterTheTreeWentAnswerNotAvailable) {
  whileShown([&] {
    Ref button;
    root()->Navigate(NavigateDirection_FirstChild, button.out());
    host.setTree(nullptr);
    VARIANT v;
    EXPECT_EQ(simple(button.p)->GetPropertyValue(uia::kName, &v), uia::kNotAvailable);
    UiaRect r{};
    EXPECT_EQ(button.p->get_BoundingRectangle(&r), uia::kNotAvailable);
    Ref parent;
    EXPECT_EQ(button.p->Navigate(NavigateDirection_Parent, parent.out()), uia::kNotAvailable);
  });
}

}  // namespace
