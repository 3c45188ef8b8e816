#pragma once
// Builds a binary event file from a readable description, piece by piece and
// in order: whole records by their shape, raw words and raw bytes, so that a
// test can write good files, cut ones and foreign ones alike. Words are stored
// low byte first. Nothing here checks that the result is a valid file.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vx::test {

class EventFileBuilder {
 public:
  // A record of no arguments: the code word alone.
  EventFileBuilder& Record(uint16_t code);
  // A counted text: the code, the unit count, the units.
  EventFileBuilder& Counted(uint16_t code, std::u16string_view units);
  // A string: the code, the units, a 0 word.
  EventFileBuilder& String(uint16_t code, std::u16string_view units);
  // A 16-bit value: the code, the value.
  EventFileBuilder& Value(uint16_t code, uint16_t value);

  EventFileBuilder& Words(std::initializer_list<uint16_t> words);
  EventFileBuilder& Repeat(uint16_t word, size_t count);
  EventFileBuilder& Bytes(std::initializer_list<uint8_t> bytes);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Writes the bytes to `path`, replacing what is there; false on failure.
  bool Save(const std::string& path) const;

 private:
  void Put(uint16_t word);

  std::vector<uint8_t> bytes_;
};

}  // namespace vx::test
