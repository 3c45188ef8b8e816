// The operations that work on any string through its virtual slots.

#include "TextString.h"

#include <algorithm>
#include <cstring>

#include "Allocation.h"
#include "OwnedString.h"
#include "WindowString.h"

namespace vx {
namespace {

// A copy of a source that lies in the buffer about to be enlarged (and so
// possibly moved or freed). Holds the original when no copy is needed.
class SourceCopy {
 public:
  SourceCopy(const TextString& target, const void* source, std::size_t bytes) : source_(source) {
    if (bytes == 0 || !target.Holds(source)) return;
    copy_ = AllocateBlock(bytes);
    if (copy_ != nullptr) std::memcpy(copy_, source, bytes);
    source_ = copy_;
  }
  ~SourceCopy() { FreeBlock(copy_); }
  SourceCopy(const SourceCopy&) = delete;
  SourceCopy& operator=(const SourceCopy&) = delete;

  // Null when a copy was needed and no memory was left for it.
  const void* Source() const { return source_; }

 private:
  const void* source_;
  void* copy_ = nullptr;
};

}  // namespace

std::uint16_t WideLength(const char16_t* text) noexcept {
  if (text == nullptr) return 0;
  std::uint16_t length = 0;
  while (length < 0xFFFF && text[length] != 0) ++length;
  return length;
}

bool TextString::Holds(const void* address) const {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  const auto begin = reinterpret_cast<std::uintptr_t>(Data());
  return at >= begin && at < begin + CapacityBytes();
}

void TextString::ChangeFormat(const Format*& attached, std::uint16_t& length, const Format* next) {
  if (next == attached) return;
  if (attached != nullptr) {
    std::uint16_t bytes = 0xFFFF;  // a format that stores no size gets no room
    attached->DecodedSize(attached, &bytes, Data(), length);
    char16_t* buffer = bytes <= kMaxBufferBytes ? GetBuffer(bytes) : nullptr;
    if (buffer == nullptr) return;  // stays encoded as it was
    const std::uint32_t decoded = attached->Decode(attached, buffer, length, CapacityBytes());
    const std::uint32_t capacityUnits = CapacityBytes() / 2u;
    length = static_cast<std::uint16_t>(capacityUnits == 0 ? 0 : std::min(decoded, capacityUnits - 1));
    buffer[length] = 0;
    attached = nullptr;
  }
  if (next != nullptr) {
    attached = next;
    std::uint16_t bytes = 0xFFFF;
    next->EncodedSize(next, &bytes, Data(), length);
    char16_t* buffer = bytes <= kMaxBufferBytes ? GetBuffer(bytes) : nullptr;
    if (buffer == nullptr) {
      attached = nullptr;  // stays native, without the new format
      return;
    }
    length = next->Encode(next, buffer, length, CapacityBytes());
  }
}

bool TextString::ReplaceWithUnits(const char16_t* units, std::uint16_t count) {
  const std::uint32_t bytes = 2u * count + 2u;
  if (bytes > kMaxBufferBytes) return false;
  SourceCopy copy(*this, units, std::size_t{2} * count);
  if (copy.Source() == nullptr && count != 0) return false;
  // Room first, so that a refusal leaves the string as it was; then clearing
  // (which detaches the format) cannot move the buffer.
  if (GetBuffer(bytes) == nullptr) return false;
  Clear();
  char16_t* buffer = GetBuffer(bytes);
  if (count != 0) std::memcpy(buffer, copy.Source(), std::size_t{2} * count);
  SetLength(count);
  return true;
}

TextString& TextString::Assign(const TextString& other) {
  if (&other == this) return *this;
  const std::uint32_t length = other.Length();
  const std::uint32_t sourceBytes = other.ByteSize();
  // An encoded source may store fewer bytes than its units need natively:
  // room for the length keeps it, the units past the bytes zeroed.
  const std::uint32_t bytes = std::max(sourceBytes, 2u * length + 2u);
  if (bytes > kMaxBufferBytes) return *this;
  SourceCopy copy(*this, other.Data(), sourceBytes);
  if (copy.Source() == nullptr && sourceBytes != 0) return *this;
  char16_t* buffer = GetBuffer(bytes);
  if (buffer == nullptr) return *this;
  auto* target = reinterpret_cast<unsigned char*>(buffer);
  if (sourceBytes != 0) std::memcpy(target, copy.Source(), sourceBytes);
  if (2u * length > sourceBytes) std::memset(target + sourceBytes, 0, 2u * length - sourceBytes);
  SetLength(static_cast<std::uint16_t>(length));
  return *this;
}

TextString& TextString::AssignEncoded(const Format* format, const void* text) {
  if (text == nullptr) return Clear();
  const std::uint16_t length =
      format != nullptr ? format->Length(format, text) : WideLength(static_cast<const char16_t*>(text));
  return AssignBuffer(format, text, length);
}

TextString& TextString::AssignBuffer(const Format* format, const void* text, std::uint16_t count) {
  if (text == nullptr) return Clear();
  if (format == nullptr) {
    ReplaceWithUnits(static_cast<const char16_t*>(text), count);
    return *this;
  }
  const std::uint32_t bytes = format->ByteSize(format, text, count);
  if (bytes > kMaxBufferBytes) return *this;
  // Decoded aside, so that a refusal at any step leaves this string unchanged.
  OwnedString decoded;
  decoded.SetFormat(format);
  if (decoded.AttachedFormat() != format) return *this;
  char16_t* buffer = decoded.GetBuffer(bytes);
  if (buffer == nullptr) return *this;
  if (bytes != 0) std::memcpy(buffer, text, bytes);
  decoded.SetLength(count);
  decoded.SetFormat(nullptr);
  if (decoded.AttachedFormat() != nullptr) return *this;
  ReplaceWithUnits(decoded.Data(), decoded.Length());
  return *this;
}

TextString& TextString::Append(const TextString& other) {
  const TextString* source = &other;
  OwnedString copy;
  if (&other == this || Holds(other.Data())) {
    copy.Assign(other);
    if (copy.Length() != other.Length()) return *this;
    source = &copy;
  }
  WindowString window(*this, Length(), 0);
  window.Assign(*source);
  return *this;
}

TextString& TextString::Erase(std::uint16_t position, std::uint16_t count) {
  WindowString window(*this, position, count);
  window.Clear();
  return *this;
}

TextString& TextString::StripPrefix(const Matcher* matcher) { return Erase(0, MatchLength(matcher)); }

std::uint16_t TextString::AtomLength(const Metric* metric) const {
  const std::uint16_t length = Length();
  if (metric == nullptr) return length;
  return std::min(metric->AtomLength(metric, Data(), length), length);
}

std::uint16_t TextString::MatchLength(const Matcher* matcher) const {
  if (matcher == nullptr) return 0;
  const std::uint16_t length = Length();
  // A service that reports more than the text holds gets the rest.
  return std::min(matcher->Match(matcher, Data(), length), length);
}

std::uint16_t TextString::SpanLength(const Matcher* matcher) const {
  const std::uint16_t length = Length();
  if (matcher == nullptr || length == 0) return 0;
  const char16_t* text = Data();
  std::uint16_t position = 0;
  while (position < length) {
    const auto rest = static_cast<std::uint16_t>(length - position);
    const std::uint16_t accepted = std::min(matcher->Match(matcher, text + position, rest), rest);
    if (accepted == 0) break;
    position = static_cast<std::uint16_t>(position + accepted);
  }
  return position;
}

std::uint16_t TextString::Find(const Matcher* matcher, const Metric* metric) const {
  const std::uint16_t length = Length();
  if (matcher == nullptr) return length;
  const char16_t* text = Data();
  std::uint16_t position = 0;
  while (position < length) {
    const auto rest = static_cast<std::uint16_t>(length - position);
    const std::uint16_t matched = std::min(matcher->Match(matcher, text + position, rest), rest);
    if (matched >= matcher->MinimumLength) break;
    std::uint16_t step = metric != nullptr ? std::min(metric->AtomLength(metric, text + position, rest), rest) : 0;
    if (step == 0) step = rest;  // without an atom only this position is tried
    position = static_cast<std::uint16_t>(position + step);
  }
  return position;
}

}  // namespace vx
