// A frame's changes as words the page reads straight out of the module's memory through typed
// arrays: no text to build here, none to parse there. One buffer, reused frame after frame, so
// a frame allocates nothing once the buffer has grown to the busiest frame seen.
//
// Little-endian 32-bit words. Header: byte length, scene version, flags, record count. Each
// record: `code | length << 8` (length in words, this one included, so a reader skips codes it
// does not know), the node id, then the payload of its code. A text inline is its byte length
// and its UTF-8 bytes padded to a word. Labels, names, sprites and the like go as slots of a
// string table the page keeps: a String record defines a slot the first time its text is used,
// so a text that comes back (a timer's "00:00:03", a sprite) crosses once, and the page makes no
// string for it again. A full table starts again with a Restart record, read in its turn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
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
  Restart = 20,  // the string table starts again empty
};

class FrameBatch {
 public:
  static constexpr std::uint32_t kTree = 1;  // flag: a new scene, read the whole tree instead
  static constexpr int kHeaderWords = 4;

  // Starts the next batch over the previous one.
  void Begin(int scene, std::uint32_t flags);
  // Big enough for a language change's texts at once; a page holds at most this many.
  static constexpr std::size_t kTableSlots = 4096;
  static constexpr std::size_t kTableBytes = 256 * 1024;

  FrameBatch();
  // The slot of a text, writing its String record first when the page does not have it yet.
  // Call before Open() of the record that uses it.
  int Slot(std::string_view text);
  // The page's copy of the string table starts empty with every whole tree.
  void ForgetStrings();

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
  // The table's texts back to back, each slot's place in them, and an open-addressing index
  // of slots by text, twice the slots in size: all reserved once, so interning never allocates.
  struct Entry {
    std::uint32_t at, size;
  };
  std::vector<char> bytes_;
  std::vector<Entry> entries_;
  std::vector<std::int32_t> index_;
};

}  // namespace kw
