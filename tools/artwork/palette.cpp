#include "tools/artwork/palette.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace artwork {
namespace {

using Key = std::uint32_t;

struct Entry {
  Key key = 0;
  long count = 0;
};

// A run of entries [begin, end) that shares one palette colour.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct Spread {
  int axis = 0;
  int range = -1;
};

Key keyOf(Rgba colour) {
  return static_cast<Key>(colour.r) << 16 | static_cast<Key>(colour.g) << 8 | colour.b;
}

int channel(Key key, int axis) {
  return static_cast<int>(key >> (16 - 8 * axis)) & 0xFF;
}

std::vector<Entry> histogram(const std::vector<Rgba>& colours) {
  std::map<Key, long> counts;
  for (Rgba colour : colours) {
    ++counts[keyOf(colour)];
  }
  std::vector<Entry> entries;
  for (const auto& [key, count] : counts) {
    entries.push_back({key, count});
  }
  return entries;
}

Spread widest(const std::vector<Entry>& entries, Box box) {
  Spread best;
  for (int axis = 0; axis < 3; ++axis) {
    int low = 255;
    int high = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      low = std::min(low, channel(entries[i].key, axis));
      high = std::max(high, channel(entries[i].key, axis));
    }
    if (high - low > best.range) {
      best = {axis, high - low};
    }
  }
  return best;
}

// Splits the box with the widest colour range at its weighted median; false when every box holds
// a single colour.
bool splitWidest(std::vector<Entry>& entries, std::vector<Box>& boxes) {
  std::size_t chosen = boxes.size();
  Spread spread;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Spread candidate = widest(entries, boxes[i]);
    if (candidate.range > 0 && candidate.range > spread.range) {
      chosen = i;
      spread = candidate;
    }
  }
  if (chosen == boxes.size()) {
    return false;
  }
  const Box box = boxes[chosen];
  const auto first = entries.begin() + static_cast<std::ptrdiff_t>(box.begin);
  const auto last = entries.begin() + static_cast<std::ptrdiff_t>(box.end);
  std::sort(first, last, [axis = spread.axis](const Entry& a, const Entry& b) {
    const int ca = channel(a.key, axis);
    const int cb = channel(b.key, axis);
    return ca != cb ? ca < cb : a.key < b.key;
  });
  long total = 0;
  for (auto it = first; it != last; ++it) {
    total += it->count;
  }
  std::size_t cut = box.begin;
  for (long running = 0; running * 2 < total; ++cut) {
    running += entries[cut].count;
  }
  cut = std::clamp(cut, box.begin + 1, box.end - 1);
  boxes[chosen] = {box.begin, cut};
  boxes.push_back({cut, box.end});
  return true;
}

Rgba meanColour(const std::vector<Entry>& entries, Box box) {
  long sums[3] = {0, 0, 0};
  long total = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      sums[axis] += channel(entries[i].key, axis) * entries[i].count;
    }
    total += entries[i].count;
  }
  const auto mean = [&](int axis) {
    return static_cast<std::uint8_t>((sums[axis] + total / 2) / total);
  };
  return {mean(0), mean(1), mean(2), 255};
}

}  // namespace

Quantised quantise(const std::vector<Rgba>& colours, int maxColours) {
  if (maxColours < 1 || maxColours > 256) {
    throw std::invalid_argument("a palette holds 1 to 256 colours");
  }
  Quantised result;
  if (colours.empty()) {
    return result;
  }
  std::vector<Entry> entries = histogram(colours);
  std::vector<Box> boxes{{0, entries.size()}};
  while (static_cast<int>(boxes.size()) < maxColours && splitWidest(entries, boxes)) {
  }
  std::map<Key, std::uint8_t> slot;
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    result.palette.push_back(meanColour(entries, boxes[b]));
    for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      slot[entries[i].key] = static_cast<std::uint8_t>(b);
    }
  }
  for (Rgba colour : colours) {
    result.indices.push_back(slot.at(keyOf(colour)));
  }
  return result;
}

}  // namespace artwork
