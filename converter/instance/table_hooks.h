// Where the table engine plugs into the instance scanner: the calls it puts
// in place, and what it reads of the scan. With nothing installed no table
// model is selected, so the input is read once and tables convert as
// ordinary content.
#pragma once

#include <cstdint>

#include "converter/engine/journal_position.h"
#include "converter/io/document_input.h"
#include "converter/session/status.h"

namespace sg2prs {

struct InstanceTableHooks {
  // Chooses the active table model for the scan.
  void (*SelectTableModel)();
  // Gives up the table being read: reading goes on at its start tag, which
  // is then ordinary content. 0, or the status that ends the scan.
  Status (*AbandonTable)();
  // The lowest journal position to which the table engine may still rewind
  // while a table is read: the start tag of the table, or kNoTableRecords
  // when it needs no record of the table to go back there.
  JournalPosition (*TableJournalFloor)();
  // Whether a rewind of the table engine may reach back into the next
  // element event (a start event when `start`): the rewind to the start of
  // the table being read, and the rewind to the start of the event's step
  // when the event may begin a table.
  bool (*TableRewindMayReach)(std::uint16_t element, bool start);
};

inline constexpr JournalPosition kNoTableRecords = ~JournalPosition(0);

// Null members: no table engine installed.
extern InstanceTableHooks TableHooks;

inline constexpr std::uint32_t kAttributeBufferSize = 2049;

// The step the scanner is reading and the start tag read last. A table's
// passes begin where the step of its start tag began; the tag's attributes
// go to the output stage with its start event, and the table models read
// them through NextAttribute.
struct ScanState {
  InputMark StepInput;              // just past the first byte of the current step, in its source
  JournalPosition StepJournalMark;  // the journal when the current step began
  std::uint16_t TagId;              // the element of the tag being read
  // The attributes of the tag being read: name NUL value NUL ..., one more
  // NUL; kAttributeBufferSize bytes, made when the scan begins.
  std::uint8_t* AttributeBuffer;
  std::uint16_t AttributeLength;
  std::uint16_t AttributeCount;
  // The next name of the list: the scanner leaves it at the first once a
  // tag is read, and each table attribute read moves it on.
  std::uint8_t* NextAttribute;
};

// Cleared when a conversion starts; the driver releases the buffer.
extern ScanState CurrentScan;

}  // namespace sg2prs
