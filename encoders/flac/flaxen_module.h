#pragma once
// CFlaxenModule: what the Flaxen library registers and serves.

#include "encoders/contract/registration.h"
#include "platform/com/registrar.h"
#include "platform/com/component_library.h"

struct CFlaxenModule {
    static const com::ServerRegistration server;
    static const encoders::EncoderEntry entry;
    static const com::ClassEntry classes[1];
};
