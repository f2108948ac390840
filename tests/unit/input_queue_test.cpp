// The queue between a backend's reports and the core: order kept, motion
// coalesced, so that a pointer flood hands on one move and leaves nothing
// behind.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "framework/core/input_queue.h"

using namespace gui;

namespace {

// What reached the target, one word per call: m<x> a move to (x, 0), d a
// press, u a release, l the pointer leaving, k a key, r<w> a resize to w x 1,
// s a new scale, a1 / a0 the input focus gained / lost.
class Log final : public platform::WindowListener {
 public:
  void onMouseMove(double x, double) override { add('m', int(x)); }
  void onMouseDown(double, double) override { add('d'); }
  void onMouseUp(double, double) override { add('u'); }
  void onMouseLeave() override { add('l'); }
  void onKeyDown(const KeyStroke&) override { add('k'); }
  void onCloseRequest() override { add('c'); }
  void onResize(int width, int) override { add('r', width); }
  void onExpose(const PixelRect&) override { add('e'); }
  void onScaleChange(double) override { add('s'); }
  void onActivate(bool active) override { add('a', active ? 1 : 0); }

  std::string text;

 private:
  void add(char word, int n = -1) {
    if (!text.empty())
      text += ' ';
    text += word;
    if (n >= 0)
      text += std::to_string(n);
  }
};

// Reports the words of `script` (as Log writes them) to `queue`.
void report(InputQueue& queue, const std::string& script) {
  std::istringstream words(script);
  for (std::string word; words >> word;) {
    const int n = word.size() > 1 ? std::stoi(word.substr(1)) : 0;
    switch (word[0]) {
      case 'm':
        queue.onMouseMove(n, 0);
        break;
      case 'd':
        queue.onMouseDown(0, 0);
        break;
      case 'u':
        queue.onMouseUp(0, 0);
        break;
      case 'l':
        queue.onMouseLeave();
        break;
      case 'k':
        queue.onKeyDown({});
        break;
      case 'r':
        queue.onResize(n, 1);
        break;
      case 'a':
        queue.onActivate(n == 1);
        break;
    }
  }
}

struct QueueCase {
  const char* what;
  const char* reported;
  const char* delivered;
};

class Queue : public testing::TestWithParam<QueueCase> {};

TEST_P(Queue, KeepsTheOrderAndOnlyTheLastOfTheMovesInARow) {
  Log log;
  InputQueue queue(log);
  report(queue, GetParam().reported);
  queue.deliver();
  EXPECT_EQ(log.text, GetParam().delivered);
  EXPECT_TRUE(queue.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Queue,
    testing::Values(QueueCase{"one move", "m1", "m1"},
                    QueueCase{"moves in a row", "m1 m2 m3", "m3"},
                    QueueCase{"a press between moves", "m1 m2 d m3 m4 u m5", "m2 d m4 u m5"},
                    QueueCase{"leaving ends a row", "m1 m2 l m3", "m2 l m3"},
                    QueueCase{"keys and resizes kept whole", "k m1 k r5 r6 m2 m3",
                              "k m1 k r5 r6 m3"},
                    QueueCase{"the focus between moves", "m1 a0 m2 a1 m3", "m1 a0 m2 a1 m3"},
                    QueueCase{"nothing", "", ""}),
    [](const testing::TestParamInfo<QueueCase>& info) {
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(uint8_t(c)) ? c : '_';
      return name;
    });

TEST(Queue, APointerFloodHandsOnOneMove) {
  Log log;
  InputQueue queue(log);
  for (int i = 1; i <= 1'000'000; ++i) queue.onMouseMove(i, 0);
  queue.onMouseDown(0, 0);
  queue.deliver();
  EXPECT_EQ(log.text, "m1000000 d");
}

}  // namespace
