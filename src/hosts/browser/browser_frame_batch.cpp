/*
 * Packs a frame's changes into one buffer of 32-bit words. Begin writes a header whose byte length
 * and record count stay zero until Finish fills them in; between the two, each record is opened,
 * given its payload and closed. Slot may write records of its own while it interns a text, and
 * there is only one open_ mark, so it has to run before the Open of the record that uses the slot.
 * The string table outlives Begin.
 */
#include "hosts/browser/browser_frame_batch.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kw {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the page reads the words little-endian");

namespace {
template <class To, class From>
To Bits(From v) {
  static_assert(sizeof(To) == sizeof(From));
  To out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}
}  // namespace

void FrameBatch::Begin(int scene, std::uint32_t flags) {
  words_.assign(kHeaderWords, 0);
  words_[1] = static_cast<std::uint32_t>(scene);
  words_[2] = flags;
  records_ = 0;
}

FrameBatch::FrameBatch() {
  bytes_.reserve(kTableBytes);
  entries_.reserve(kTableSlots);
  index_.assign(kTableSlots * 2, -1);
}

void FrameBatch::ForgetStrings() {
  bytes_.clear();
  entries_.clear();
  std::fill(index_.begin(), index_.end(), -1);
}

int FrameBatch::Slot(std::string_view text) {
  const std::size_t mask = index_.size() - 1;
  const std::size_t hash = std::hash<std::string_view>{}(text);
  std::size_t at = hash & mask;
  // The index has 8192 places for at most 4096 slots, so the mask is 8191 and the probe always
  // meets a free place (-1) to stop at.
  for (; index_[at] >= 0; at = (at + 1) & mask) {
    const Entry& e = entries_[static_cast<std::size_t>(index_[at])];
    if (std::string_view(bytes_.data() + e.at, e.size) == text) return index_[at];
  }
  if (entries_.size() == kTableSlots || (!bytes_.empty() && bytes_.size() + text.size() > kTableBytes)) {
    // Full: the page empties its table at this record, after the records before it used theirs.
    ForgetStrings();
    Open(FrameCode::Restart, 0);
    Close();
    at = hash & mask;
  }
  const int slot = static_cast<int>(entries_.size());
  entries_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(text.size())});
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  index_[at] = slot;
  Open(FrameCode::String, slot);
  Text(text);
  Close();
  return slot;
}

void FrameBatch::Open(FrameCode code, int node) {
  open_ = words_.size();
  words_.push_back(static_cast<std::uint32_t>(code));
  I32(node);
}

void FrameBatch::F32(float v) { words_.push_back(Bits<std::uint32_t>(v)); }

void FrameBatch::F64(double v) {
  const auto bits = Bits<std::uint64_t>(v);
  // Low word first: 1.0 crosses as 0, then 0x3FF00000.
  words_.push_back(static_cast<std::uint32_t>(bits));
  words_.push_back(static_cast<std::uint32_t>(bits >> 32));
}

void FrameBatch::Text(std::string_view s) {
  I32(static_cast<std::int32_t>(s.size()));
  const std::size_t at = words_.size();
  // resize zero-fills, which pads the last word.
  words_.resize(at + (s.size() + 3) / 4);
  // An empty text adds no word after its size, so words_[at] would lie past the end.
  if (!s.empty()) std::memcpy(&words_[at], s.data(), s.size());
}

void FrameBatch::Close() {
  // A String record for "abc" takes four words (code, slot, size 3, bytes), so its first word
  // becomes 4 << 8 | 1, or 1025.
  words_[open_] |= static_cast<std::uint32_t>(words_.size() - open_) << 8;
  ++records_;
}

void FrameBatch::Finish() {
  words_[0] = static_cast<std::uint32_t>(Bytes());
  words_[3] = static_cast<std::uint32_t>(records_);
}

}  // namespace kw
