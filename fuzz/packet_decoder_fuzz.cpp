// Any bytes handed to the packet decoders either decode or are refused; what decodes encodes
// back to the very same bytes (so no field is read past its bound or silently altered).

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/net/protocol/Codec.h"

namespace {
template <class V>
void check(std::span<const std::uint8_t> data) {
    V m;
    if (!kv::net::decode(data, m)) return;
    std::vector<std::uint8_t> again;
    if (!kv::net::encode(m, again)) std::abort();
    // Floats may be NaNs with other payloads; compare bytes only, which the codec keeps exactly.
    if (again.size() != data.size() || !std::equal(again.begin(), again.end(), data.begin())) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    check<kv::net::ClientMessage>(bytes);
    check<kv::net::ServerMessage>(bytes);
    return 0;
}
