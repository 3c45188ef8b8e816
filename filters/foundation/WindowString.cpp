/*
 * Edits a span of a parent string in place by laying the parent's buffer out as prefix, window
 * units, gap, and a suffix parked at the end of the capacity. The constructor takes the parent's
 * buffer and opens the gap; the destructor closes it and sets the parent's total length, so the
 * parent is whole again only once the window is gone. Advance and Retreat move units between
 * window and suffix or shift the start, keeping prefix_, length_, suffix_ and gapCapacity_
 * consistent with each other. Grow enlarges the parent through GrowBuffer and moves the parked
 * suffix to the new end.
 */
#include "WindowString.h"

#include <algorithm>
#include <cstring>

#include "ZeroUnit.h"

namespace vx {
namespace {

// memmove because the source and destination ranges can overlap when the suffix shifts by less
// than its own length.
void MoveUnits(char16_t* to, const char16_t* from, std::uint32_t units) {
  if (units != 0) std::memmove(to, from, units * sizeof(char16_t));
}

}  // namespace

WindowString::WindowString(TextString& parent, std::uint16_t start, std::uint16_t count) {
  const std::uint32_t parentLength = parent.Length();
  // Clamped, e.g. parent length 10, start 12, count 5 gives first 10, taken 0, suffix 0: an empty
  // window at the end.
  const std::uint32_t first = std::min<std::uint32_t>(start, parentLength);
  const std::uint32_t taken = std::min<std::uint32_t>(count, parentLength - first);
  prefix_ = static_cast<std::uint16_t>(first);
  // Room for every native unit plus the terminator, so the whole text lies in one buffer; a
  // refusal leaves parent_ null and the window inert.
  char16_t* buffer = parent.GetBuffer(2u * parentLength + 2u);
  if (buffer == nullptr) return;  // inert
  parent_ = &parent;
  length_ = static_cast<std::uint16_t>(taken);
  suffix_ = static_cast<std::uint16_t>(parentLength - first - taken);
  window_ = buffer + prefix_;
  // The gap counts the window's units and its terminator: a 40-byte capacity (20 units) with
  // prefix 3 and suffix 5 leaves 12.
  gapCapacity_ = static_cast<std::uint16_t>(parent.CapacityBytes() / 2u - prefix_ - suffix_);
  OpenGap();
}

WindowString::~WindowString() {
  if (parent_ == nullptr) return;
  CloseGap();
  parent_->SetLength(TotalLength());
}

void WindowString::OpenGap() {
  // The suffix moves before the terminator is written, because window_[length_] is where the
  // suffix's first unit was.
  MoveUnits(window_ + gapCapacity_, window_ + length_, suffix_);
  window_[length_] = 0;
}

void WindowString::CloseGap() {
  // Reverses OpenGap; the zero ends the parent's whole text, not just the window.
  MoveUnits(window_ + length_, window_ + gapCapacity_, suffix_);
  window_[length_ + suffix_] = 0;
}

TextString& WindowString::Clear() {
  if (length_ != 0) {
    window_[0] = 0;
    length_ = 0;
  }
  format_ = nullptr;
  return *this;
}

TextString& WindowString::Truncate(std::uint16_t n) {
  if (length_ > n) {
    length_ = n;
    if (format_ == nullptr) window_[n] = 0;
  }
  return *this;
}

TextString& WindowString::Compact() {
  // Nothing to give back when inert, encoded, or when the gap holds only the units and terminator;
  // the gap is closed first so the parent compacts its real text.
  if (parent_ == nullptr || format_ != nullptr || length_ + 1u >= gapCapacity_) return *this;
  CloseGap();
  const std::uint32_t total = TotalLength();
  parent_->SetLength(static_cast<std::uint16_t>(total));
  parent_->Compact();
  char16_t* buffer = parent_->GetBuffer(2u * total + 2u);
  if (buffer == nullptr) {
    parent_ = nullptr;  // the parent is whole and closed; the window goes inert
    length_ = 0;
    return *this;
  }
  window_ = buffer + prefix_;
  gapCapacity_ = static_cast<std::uint16_t>(parent_->CapacityBytes() / 2u - prefix_ - suffix_);
  OpenGap();
  return *this;
}

std::uint16_t WindowString::ByteSize() const {
  if (format_ != nullptr) return format_->ByteSize(format_, window_, length_);
  return static_cast<std::uint16_t>(2u * length_ + 2u);
}

std::uint16_t WindowString::CapacityBytes() const { return static_cast<std::uint16_t>(2u * gapCapacity_); }

TextString& WindowString::SetFormat(const Format* format) {
  if (parent_ != nullptr) ChangeFormat(format_, length_, format);
  return *this;
}

const char16_t* WindowString::Data() const { return parent_ != nullptr ? window_ : SharedZeroUnit(); }

char16_t* WindowString::GetBuffer(std::uint32_t bytes) {
  if (parent_ == nullptr || bytes > kMaxBufferBytes) return nullptr;
  // Bytes round up to units: 7 bytes ask for 4.
  if (2u * gapCapacity_ < bytes && !Grow((bytes + 1u) / 2u)) return nullptr;
  return window_;
}

char16_t* WindowString::GrowBuffer(std::uint32_t bytes) { return GetBuffer(bytes); }

std::uint16_t WindowString::Recount() {
  if (parent_ == nullptr) return 0;
  if (format_ != nullptr) {
    length_ = format_->Length(format_, window_);
  } else {
    // A zero in the gap's last unit keeps WideLength inside the gap even when no terminator was
    // written.
    window_[gapCapacity_ - 1] = 0;
    length_ = WideLength(window_);
    window_[length_] = 0;
  }
  return length_;
}

void WindowString::SetLength(std::uint16_t n) {
  if (parent_ == nullptr) return;
  if (format_ != nullptr) {
    length_ = n;
    return;
  }
  // Clamped so the terminator still fits inside the gap.
  n = std::min<std::uint16_t>(n, gapCapacity_ - 1);
  window_[n] = 0;
  length_ = n;
}

bool WindowString::Holds(const void* address) const { return parent_ != nullptr && parent_->Holds(address); }

std::uint16_t WindowString::TotalLength() const { return static_cast<std::uint16_t>(prefix_ + length_ + suffix_); }

std::uint16_t WindowString::Remaining() const { return static_cast<std::uint16_t>(length_ + suffix_); }

bool WindowString::Grow(std::uint32_t units) {
  if (parent_ == nullptr) return false;
  if (gapCapacity_ >= units) return true;
  // The parent must hold prefix, suffix and the new gap all at once.
  const std::uint32_t bytes = 2u * (prefix_ + suffix_ + units);
  if (bytes > kMaxBufferBytes) return false;
  const std::uint32_t oldGap = gapCapacity_;
  char16_t* buffer = parent_->GrowBuffer(bytes);
  if (buffer == nullptr) return false;
  // The parent kept its whole old capacity, parked suffix included; move the
  // suffix to the new end.
  window_ = buffer + prefix_;
  gapCapacity_ = static_cast<std::uint16_t>(parent_->CapacityBytes() / 2u - prefix_ - suffix_);
  // The parked suffix still sits at the old gap's end; it moves to the new one.
  MoveUnits(window_ + gapCapacity_, window_ + oldGap, suffix_);
  return true;
}

std::uint16_t WindowString::Advance(std::uint16_t skip, std::uint16_t take) {
  if (parent_ == nullptr) return 0;
  std::uint32_t skipped = std::min<std::uint32_t>(skip, length_ + suffix_);
  std::uint32_t taken = std::min<std::uint32_t>(take, suffix_);
  // E.g. length 2, suffix 6, skip 5, take 1: taken rises to 3, the window grows to 5, and then the
  // skip leaves it empty with prefix up by 5.
  if (taken + length_ < skipped) taken = skipped - length_;  // the window must hold the skip
  if (taken != 0) {
    MoveUnits(window_ + length_, window_ + gapCapacity_, taken);
    suffix_ = static_cast<std::uint16_t>(suffix_ - taken);
    gapCapacity_ = static_cast<std::uint16_t>(gapCapacity_ + taken);
    length_ = static_cast<std::uint16_t>(length_ + taken);
    window_[length_] = 0;
  }
  if (skipped != 0) {
    prefix_ = static_cast<std::uint16_t>(prefix_ + skipped);
    gapCapacity_ = static_cast<std::uint16_t>(gapCapacity_ - skipped);
    length_ = static_cast<std::uint16_t>(length_ - skipped);
    window_ += skipped;
  }
  return length_;
}

std::uint16_t WindowString::Retreat(std::uint16_t back, std::uint16_t giveBack) {
  if (parent_ == nullptr) return 0;
  if (back != 0) {
    // Cannot move before the parent's start; extra back units are ignored.
    const std::uint32_t moved = std::min(back, prefix_);
    prefix_ = static_cast<std::uint16_t>(prefix_ - moved);
    gapCapacity_ = static_cast<std::uint16_t>(gapCapacity_ + moved);
    length_ = static_cast<std::uint16_t>(length_ + moved);
    window_ -= moved;
  }
  if (giveBack != 0) {
    const std::uint32_t given = std::min(giveBack, length_);
    // The given units go just before the parked suffix and become its new start.
    MoveUnits(window_ + gapCapacity_ - given, window_ + length_ - given, given);
    suffix_ = static_cast<std::uint16_t>(suffix_ + given);
    gapCapacity_ = static_cast<std::uint16_t>(gapCapacity_ - given);
    length_ = static_cast<std::uint16_t>(length_ - given);
    window_[length_] = 0;
  }
  return length_;
}

void WindowString::Resize(std::uint16_t n) {
  if (n > length_) {
    Advance(0, static_cast<std::uint16_t>(n - length_));
  } else if (n < length_) {
    Retreat(0, static_cast<std::uint16_t>(length_ - n));
  }
}

void WindowString::TakeRest() { Advance(0, suffix_); }

}  // namespace vx
