#include "hosts/browser/browser_frame_batch.h"

#include <cstring>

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

int FrameBatch::Slot(const std::string& name) {
  if (auto it = slots_.find(name); it != slots_.end()) return it->second;
  const int slot = static_cast<int>(slots_.size());
  slots_.emplace(name, slot);
  Open(FrameCode::String, slot);
  Text(name);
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
  words_.push_back(static_cast<std::uint32_t>(bits));
  words_.push_back(static_cast<std::uint32_t>(bits >> 32));
}

void FrameBatch::Text(std::string_view s) {
  I32(static_cast<std::int32_t>(s.size()));
  const std::size_t at = words_.size();
  // resize zero-fills, which pads the last word.
  words_.resize(at + (s.size() + 3) / 4);
  if (!s.empty()) std::memcpy(&words_[at], s.data(), s.size());
}

void FrameBatch::Close() {
  words_[open_] |= static_cast<std::uint32_t>(words_.size() - open_) << 8;
  ++records_;
}

void FrameBatch::Finish() {
  words_[0] = static_cast<std::uint32_t>(Bytes());
  words_[3] = static_cast<std::uint32_t>(records_);
}

}  // namespace kw
