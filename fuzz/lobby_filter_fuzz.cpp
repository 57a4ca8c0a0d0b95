// The lobby filter parser takes any text: a filter or an error, never a crash, and what
// parses can be evaluated against any room.

#include <cstdint>
#include <string_view>

#include "server/LobbyFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto filter = kv::server::LobbyFilter::parse(text, &error);
    if (!filter) return 0;
    using kv::net::Arg;
    static const kv::net::PropList rooms[] = {
        {},
        {{"C0", Arg(3)}, {"C1", Arg("desert")}},
        {{"C0", Arg(-2147483647 - 1)}, {"C2", Arg(0.5f)}, {"C9", Arg(true)}},
    };
    for (const auto& props : rooms) (void)filter->matches(props);
    return 0;
}
