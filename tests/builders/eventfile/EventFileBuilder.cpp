/*
 * Collects an event file's bytes in memory as pieces are appended in call order, every word going
 * through Put, and writes them out in one go with Save. Each method returns the builder, so calls
 * chain.
 */
#include "EventFileBuilder.h"

#include <fstream>

namespace vx::test {

// Low byte first: 0x1234 becomes 0x34, 0x12.
void EventFileBuilder::Put(uint16_t word) {
  bytes_.push_back(static_cast<uint8_t>(word & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(word >> 8));
}

EventFileBuilder& EventFileBuilder::Record(uint16_t code) {
  Put(code);
  return *this;
}

EventFileBuilder& EventFileBuilder::Counted(uint16_t code, std::u16string_view units) {
  Put(code);
  // The count is the number of UTF-16 units cut to 16 bits, so 65536 units would be counted as 0.
  Put(static_cast<uint16_t>(units.size()));
  for (char16_t unit : units) Put(unit);
  return *this;
}

EventFileBuilder& EventFileBuilder::String(uint16_t code, std::u16string_view units) {
  Put(code);
  for (char16_t unit : units) Put(unit);
  // The terminator is a whole 0 word, that is, two zero bytes.
  Put(0);
  return *this;
}

EventFileBuilder& EventFileBuilder::Value(uint16_t code, uint16_t value) {
  Put(code);
  Put(value);
  return *this;
}

EventFileBuilder& EventFileBuilder::Words(std::initializer_list<uint16_t> words) {
  for (uint16_t word : words) Put(word);
  return *this;
}

EventFileBuilder& EventFileBuilder::Repeat(uint16_t word, size_t count) {
  for (size_t i = 0; i < count; ++i) Put(word);
  return *this;
}

// Raw bytes go in unchanged, so an odd count shifts every later word by one byte.
EventFileBuilder& EventFileBuilder::Bytes(std::initializer_list<uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes);
  return *this;
}

bool EventFileBuilder::Save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  // The stream state carries a failed open or write through to flush, so a single false covers
  // both.
  return static_cast<bool>(out.flush());
}

}  // namespace vx::test
