// decode_to_wav SOURCE WAV: what one row of a batch does with the decode graph, nothing else.
// The media libraries must be registered in the registry in effect ($WAVORY_REGISTRY).
// Exit status 0 when the graph completed, 1 on an abort event, 2 when the build failed.

#include "decode/decode_graph.h"
#include "platform/com/activation.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::u16string wide(const char* text)
{
    std::string narrow(text);
    return std::u16string(narrow.begin(), narrow.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE WAV\n", argv[0]);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 2;
    {
        DecodeGraph graph;
        const HRESULT built = graph.Build(wide(argv[1]), wide(argv[2]), nullptr);
        if (FAILED(built)) {
            std::fprintf(stderr, "build failed: 0x%08X\n", static_cast<unsigned>(built));
        } else {
            graph.Run(nullptr);
            // The frame takes one event per WM_DECODE_EVENT; here a short poll stands in for it.
            for (;;) {
                LONG code = 0;
                if (graph.TakeEvent(&code) == S_OK && (code == EC_COMPLETE || isAbortEvent(code))) {
                    status = code == EC_COMPLETE ? 0 : 1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            graph.Stop();
            graph.Clear();
        }
    }
    CoUninitialize();
    return status;
}
