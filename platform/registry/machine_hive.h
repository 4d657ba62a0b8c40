#pragma once
// The machine's registrations: a second registry file that an installed package puts beside the
// component libraries. It is only read: its keys and values show beneath the user's own (a value
// the user also has is the user's), and every change goes to the user's file, so removing the
// machine file leaves nothing behind in any user's registry.
//
// $WAVORY_MACHINE_REGISTRY names the file when set (empty: none; tests point it at nothing), else
// machine.reg in the folder this library was loaded from.
//
// Call sequence: readRegistry (registry_file.cpp) hands the user's content to withMachineBeneath;
// changes ask machineHive whether a key they miss is one the machine has.

#include "platform/registry/hive.h"
#include "platform/registry/registry_reader.h"

#include <memory>
#include <string>

namespace registry {
// [any thread] The machine file in effect for this process at this moment; empty when none.
std::string machineFilePath();
} // namespace registry

namespace registry::detail {

// [any thread] The machine file as it is at this moment, read as the user's file is: of a damaged
// file every line that parses. Missing or none: Ok and empty.
Loaded machineFile();

// [any thread] machineFile's content. Owner: shared, never null; empty when the file is missing
// or cannot be read.
std::shared_ptr<const Key> machineHive();

// [any thread] The user's content with the machine's beneath it. Owner: shared; user itself when
// the machine has nothing. Kept until either side changes, so repeated reads do not merge again.
std::shared_ptr<const Key> withMachineBeneath(std::shared_ptr<const Key> user);

} // namespace registry::detail
