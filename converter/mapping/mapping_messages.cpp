/*
 * Shows the message boxes for a mapping file that cannot be used. Each box has a caption resource
 * and a format resource filled with a name and a reason. Open errors and refusals share one
 * caption and the stop icon. A failed temporary copy has its own caption, names the folder and
 * uses the exclamation icon.
 */
#include "converter/mapping/mapping_messages.h"

#include "platform/message_sink.h"
#include "platform/string_resources.h"

namespace sg2prs {
namespace {

constexpr std::uint32_t kCaption = 700;
constexpr std::uint32_t kCannotOpen = 701;
constexpr std::uint32_t kNotMappingFile = 702;
constexpr std::uint32_t kTooNew = 703;
constexpr std::uint32_t kNoMemory = 704;
constexpr std::uint32_t kTemporaryCaption = 500;
constexpr std::uint32_t kNoTemporaryCopy = 502;

// Both texts are loaded by number, and the name and reason fill the format in that order.
void Show(std::uint32_t caption, std::uint32_t format, std::string_view name, std::string_view reason,
          platform::MessageIcon icon) {
  platform::ShowMessage(platform::LoadText(caption), platform::FormatText(platform::LoadText(format), {name, reason}),
                        icon);
}

}  // namespace

void ShowMappingOpenError(std::string_view path, platform::ErrorCode error) {
  Show(kCaption, kCannotOpen, path, platform::ReasonText(error), platform::MessageIcon::Stop);
}

void ShowMappingRefusal(std::string_view path, MappingStatus status) {
  // Only kMappingTooNew and kMappingNoMemory get their own texts. Any other status,
  // kMappingBadFile included, gets the not-a-mapping-file text.
  const std::uint32_t text = status == kMappingTooNew     ? kTooNew
                             : status == kMappingNoMemory ? kNoMemory
                                                          : kNotMappingFile;
  // No reason is shown, so an empty one fills the format.
  Show(kCaption, text, path, {}, platform::MessageIcon::Stop);
}

void ShowMappingCopyError(std::string_view folder, platform::ErrorCode error) {
  Show(kTemporaryCaption, kNoTemporaryCopy, folder, platform::ReasonText(error), platform::MessageIcon::Exclamation);
}

}  // namespace sg2prs
