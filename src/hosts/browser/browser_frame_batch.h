// A frame's changes as words the page reads straight out of the module's memory through typed
// arrays: no text to build here, none to parse there. One buffer, reused frame after frame, so
// a frame allocates nothing once the buffer has grown to the busiest frame seen.
//
// Little-endian 32-bit words. Header: byte length, scene version, flags, record count. Each
// record: `code | length << 8` (length in words, this one included, so a reader skips codes it
// does not know), the node id, then the payload of its code. A text is its byte length and its
// UTF-8 bytes padded to a word; a name (sprite, animator bool or trigger) is a slot of a string
// table the page keeps, defined by a String record the first time it is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw {

// The codes on the wire: fixed numbers, apart from ChangeKind's order. The page's reader
// (apps/web/batch.js) has the same table.
enum class FrameCode : std::uint8_t {
  String = 1,
  Created = 2,
  Destroyed = 3,
  Shown = 4,
  Text = 5,
  TextColor = 6,
  Sprite = 7,
  Fill = 8,
  ImageColor = 9,
  Interactable = 10,
  Toggle = 11,
  Dropdown = 12,
  Options = 13,
  AccessName = 14,
  AnimBool = 15,
  AnimTrigger = 16,
  SoundPlay = 17,
  SoundVolume = 18,
  Position = 19,
};

class FrameBatch {
 public:
  static constexpr std::uint32_t kTree = 1;  // flag: a new scene, read the whole tree instead
  static constexpr int kHeaderWords = 4;

  // Starts the next batch over the previous one.
  void Begin(int scene, std::uint32_t flags);
  // The slot of a name, writing its String record first when the page does not have it yet.
  // Call before Open() of the record that uses it.
  int Slot(const std::string& name);
  // The page's copy of the string table starts empty with every whole tree.
  void ForgetNames() { slots_.clear(); }

  void Open(FrameCode code, int node);
  void I32(std::int32_t v) { words_.push_back(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  void F64(double v);
  void Text(std::string_view s);
  void Close();
  void Finish();

  const std::uint32_t* Words() const { return words_.data(); }
  std::size_t Bytes() const { return words_.size() * sizeof(std::uint32_t); }
  int Records() const { return records_; }

 private:
  std::vector<std::uint32_t> words_;
  std::size_t open_ = 0;
  int records_ = 0;
  std::unordered_map<std::string, int> slots_;
};

}  // namespace kw
