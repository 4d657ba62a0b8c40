#pragma once
// CTallysetModule: what the Tallyset library registers and serves.

#include "platform/com/registrar.h"
#include "platform/com/component_library.h"

struct CTallysetModule {
    static const com::ServerRegistration server;
    static const com::ClassEntry classes[1];
};
