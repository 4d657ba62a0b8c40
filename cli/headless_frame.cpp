/*
 * Runs onDestroyed as the frame goes, clearing it before the call.
 */
#include "cli/headless_frame.h"

CHeadlessFrame::~CHeadlessFrame()
{
    if (onDestroyed)
        std::exchange(onDestroyed, nullptr)();
}
