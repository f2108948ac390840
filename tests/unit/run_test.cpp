// The program from entry to exit on the headless backend: "X" ends it with
// exit code 0, the platform's close takes the same path, nothing else does.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Tessaril.h"
#include "framework/base/errors.h"
#include "framework/composition/loader.h"
#include "framework/core/application.h"
#include "framework/program/framework.h"
#include "tests/support/headless_fixture.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

// RunProgram takes a plain function, so the test's backend is reached
// through this while one test runs.
backends::headless::HeadlessBackend* g_backend = nullptr;
const platform::ProgramIdentity kIdentity{"sample", "Sample"};

struct BorrowedBackend : platform::Backend {
  platform::ScreenMetrics screen() override { return g_backend->screen(); }
  std::unique_ptr<platform::NativeWindow> createWindow(platform::WindowListener& l) override {
    return g_backend->createWindow(l);
  }
  double now() override { return g_backend->now(); }
  void waitEvents(double timeout) override { g_backend->waitEvents(timeout); }
  void reportError(const std::string& message) override { g_backend->reportError(message); }
};

std::unique_ptr<platform::Backend> borrowBackend(const platform::ProgramIdentity&) {
  return std::make_unique<BorrowedBackend>();
}
std::string available() {
  return {};
}
const platform::BackendEntry kBorrowed[] = {{"test", available, borrowBackend}};

class Program : public testing::Test {
 protected:
  Program() : backend(1920, 1080, 1.0) { g_backend = &backend; }
  ~Program() override { g_backend = nullptr; }

  int run() { return RunProgram(kIdentity, Tessaril, kBorrowed); }
  // Schedules a step `dt` seconds after the previous one.
  void then(double dt, std::function<void()> step) {
    when += dt;
    backend.at(when, std::move(step));
  }

  backends::headless::HeadlessBackend backend;
  double when = backend.now();
};

// The centre of the "X" button on a 1920-wide window at scale 1.
constexpr double kButtonX = 1881 + 15.5, kButtonY = 8 + 11;

TEST_F(Program, PressingXEndsTheProgramWithExitCode0) {
  then(0.5, [&] { backend.click(kButtonX, kButtonY); });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(backend.errors().empty());
  // The window went with the program: the backend no longer hands it out.
  EXPECT_EQ(backend.window(), nullptr);
  EXPECT_THROW(backend.click(kButtonX, kButtonY), PlatformError);
}

// The overlay's one stop is "X": Tab focuses it, and Space or Enter press
// it; before the Tab the same key does nothing.
class KeyPressesX : public Program, public testing::WithParamInterface<Key> {};

TEST_P(KeyPressesX, TabThenTheKeyEndsTheProgramWithExitCode0) {
  bool stillRunning = false;
  then(0.2, [&] { backend.key(GetParam()); });
  then(0.1, [&] { stillRunning = !Application->Terminated(); });
  then(0.1, [&] { backend.key(Key::Tab); });
  then(0.1, [&] { backend.key(GetParam()); });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(stillRunning);
  EXPECT_TRUE(backend.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(SpaceAndEnter, KeyPressesX, testing::Values(Key::Space, Key::Enter));

TEST_F(Program, FrmLoadingIsTheMainWindowOnceRunHasCreatedIt) {
  testing_support::HeadlessFixture fx;
  FrmLoading = nullptr;
  Application->CreateForm(FrmLoading);
  EXPECT_EQ(FrmLoading, nullptr);  // only recorded
  fx.backend().at(fx.backend().now() + 0.1, [] {
    EXPECT_NE(FrmLoading, nullptr);
    EXPECT_EQ(Application->MainForm(), FrmLoading);
    EXPECT_EQ(FrmLoading->Owner(), Application);
    Application->Terminate();
  });
  Application->Run();
}

TEST_F(Program, ClicksElsewhereDoNothing) {
  const std::pair<double, double> elsewhere[] = {{10, 10},   {960, 400}, {960, 620},  {1880, 19},
                                                 {1913, 19}, {1896, 31}, {1000, 1029}};
  for (const auto& [x, y] : elsewhere) {
    then(0.1, [&, x = x, y = y] { backend.click(x, y); });
  }
  bool stillRunning = false;
  then(0.1, [&] { stillRunning = !Application->Terminated(); });
  then(0.1, [&] { backend.click(kButtonX, kButtonY); });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(stillRunning);
}

TEST_F(Program, PressOnXAndReleaseElsewhereIsNoClick) {
  bool stillRunning = false;
  then(0.1, [&] {
    backend.window()->listener().onMouseDown(kButtonX, kButtonY);
    backend.window()->listener().onMouseUp(500, 500);
  });
  then(0.1, [&] { stillRunning = !Application->Terminated(); });
  then(0.1, [&] { backend.click(kButtonX, kButtonY); });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(stillRunning);
}

// Input waits in a queue until the wait for events is over: a handler never
// runs inside the platform's own call, and nothing it does (here, ending the
// program) can happen under the backend's feet.
TEST_F(Program, InputReachesTheFormOnlyAfterTheWaitForEvents) {
  bool endedInsideTheWait = true;
  then(0.1, [&] {
    backend.click(kButtonX, kButtonY);
    endedInsideTheWait = Application->Terminated();
  });
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(endedInsideTheWait);
}

// A platform that paces frames, as a Wayland compositor does: once a frame
// is presented, the wait lasts until the compositor asks for the next at
// its next refresh; with none on its way, the wait is the program's own.
struct PacedBackend : BorrowedBackend {
  static inline double refresh = 0;  // seconds between the compositor's refreshes
  static inline int waits = 0, presents = 0;

  std::unique_ptr<platform::NativeWindow> createWindow(platform::WindowListener& l) override {
    auto window = g_backend->createWindow(l);
    g_backend->window()->onPresent = [this](const DisplayList&) {
      pending_ = true;
      ++presents;
    };
    return window;
  }
  void waitEvents(double timeout) override {
    ++waits;
    asked_ = false;
    if (!pending_)
      return g_backend->waitEvents(timeout);
    const double next = (std::floor(now() / refresh + 1e-9) + 1) * refresh;
    g_backend->waitEvents(next - now());  // or less, for a step scheduled sooner
    asked_ = now() >= next - 1e-9;
    pending_ = !asked_;
  }
  bool frameRequested() override { return asked_; }

 private:
  bool pending_ = false, asked_ = false;
};

// The fade is drawn once each time the compositor asks, a little sooner or
// later than 60 Hz, with one wait a frame; a compositor answering at once
// gets ticks no closer than the timer's spacing for frames, from the timer.
TEST_F(Program, AnimationTicksFollowTheCompositorsRequestsForFrames) {
  struct Case {
    double refresh;
    double ticksPerSecond;
    int waitsPerTick;
  } const cases[] = {
      {0.016, 62.5, 1}, {0.020, 50, 1}, {0.001, 1 / TAnimationTimer::kFrameSpacing, 2}};
  const platform::BackendEntry paced[] = {
      {"test", available,
       [](const platform::ProgramIdentity&) -> std::unique_ptr<platform::Backend> {
         return std::make_unique<PacedBackend>();
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refresh);
    PacedBackend::refresh = c.refresh;
    int waits = 0, presents = 0;  // over the second measured
    then(0.5, [&] {
      waits = -PacedBackend::waits;
      presents = -PacedBackend::presents;
    });
    then(1.0, [&] {
      waits += PacedBackend::waits;
      presents += PacedBackend::presents;
    });
    then(0.1, [&] { backend.click(kButtonX, kButtonY); });
    EXPECT_EQ(RunProgram(kIdentity, Tessaril, paced), 0);
    EXPECT_NEAR(presents, c.ticksPerSecond, 2);
    EXPECT_NEAR(waits, presents * c.waitsPerTick, 3);
  }
}

TEST_F(Program, ThePlatformsCloseRequestTakesTheSamePath) {
  then(0.2, [&] { backend.window()->listener().onCloseRequest(); });
  EXPECT_EQ(run(), 0);
}

TEST_F(Program, AThrowingHandlerIsReportedAndTheLoopGoesOn) {
  then(0.1, [&] {
    FrmLoading->btnfechar->OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
    backend.click(kButtonX, kButtonY);
  });
  bool stillRunning = false;
  then(0.1, [&] { stillRunning = !Application->Terminated(); });
  then(0.1, [&] { backend.window()->listener().onCloseRequest(); });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(backend.errors(), std::vector<std::string>{"handler failed"});
}

// A window whose composition is broken: loading it fails in Run.
class TBrokenForm : public TForm {
 public:
  explicit TBrokenForm(TComponent* owner) : TForm(owner) {
    static const FormClass cls{"TBrokenForm", "", {}, {}};
    LoadComposition(*this, cls, "TBrokenForm F {\n  Caption: 12\n}\n", "broken.form");
  }
};
TBrokenForm* BrokenForm = nullptr;

TEST_F(Program, ABrokenCompositionIsReportedAndNothingIsShown) {
  const int code = RunProgram(
      kIdentity,
      [] {
        Application->CreateForm(BrokenForm);
        Application->Run();
      },
      kBorrowed);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(backend.window(), nullptr);
  EXPECT_EQ(backend.errors(),
            std::vector<std::string>{"broken.form:2:12: Caption: expected a string, got a number"});
}

TEST_F(Program, AFailureOfThePlatformEndsWithExitCode1SignedWithTheProgramsName) {
  const platform::BackendEntry failing[] = {
      {"test", available,
       [](const platform::ProgramIdentity&) -> std::unique_ptr<platform::Backend> {
         throw PlatformError("cannot open display \":99\"");
       }}};
  testing::internal::CaptureStderr();
  const int code = RunProgram(kIdentity, Tessaril, failing);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "sample: no display to show the window on (test: cannot open display \":99\")\n");
  EXPECT_EQ(code, 1);
}

// The backend is made for the program the entry names, not a name of its own.
TEST_F(Program, TheBackendIsMadeForTheProgramsIdentity) {
  static platform::ProgramIdentity given;
  const platform::BackendEntry recording[] = {
      {"test", available, [](const platform::ProgramIdentity& identity) {
         given = identity;
         return borrowBackend(identity);
       }}};
  const int code = RunProgram(
      kIdentity, [] {}, recording);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(given.name, "sample");
  EXPECT_EQ(given.title, "Sample");
}

}  // namespace
