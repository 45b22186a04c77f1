// Reads arbitrary bytes as the game server's TCP stream: the stream is cut into frames, and
// every frame body either unpacks to a message or is refused with EndOfDataError or
// CompressError. Nothing of the input is lost: the frames and the unread rest add up to it.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "foundation/CompressHelper.h"
#include "framework/MsgPackerBase.h"
#include "framework/SocketClient.h"

namespace {

struct Cut {
  size_t frames = 0;
  size_t bodyBytes = 0;
};
Cut* g_cut = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CFramework::MsgPackerBase packer;
  static CFramework::SocketClient client([](int, std::vector<uint8_t> body) {
    if (body.size() > 65535) std::abort();
    g_cut->frames++;
    g_cut->bodyBytes += body.size();
    try {
      CFramework::MsgBase msg = packer.UnPack(body);
      if (msg.DataLength() > static_cast<int>(CFramework::MsgPackerBase::kMaxInflatedData)) std::abort();
    } catch (const CFramework::EndOfDataError&) {
    } catch (const ClientServerLib::CompressError&) {
    }
  });
  Cut cut;
  g_cut = &cut;
  client.OnRegister();
  // Two reads, split in the middle, as the socket may deliver them.
  std::span<const uint8_t> all(data, size);
  client.OnReceive(all.subspan(0, size / 2));
  client.OnReceive(all.subspan(size / 2));
  if (cut.bodyBytes + 2 * cut.frames + client.BufferedBytes() != size) std::abort();
  if (client.BufferedBytes() >= 2 + 65535) std::abort();
  g_cut = nullptr;
  return 0;
}
