# Sourced by the scripts that run tests: the environment every test run gets.

# use_test_environment SCRATCH: registries in the folder SCRATCH (the caller removes it), windows
# offscreen.
use_test_environment() {
    # Tests never touch the user's registry: each sets its own, and this is the fallback.
    # Nor the machine's: an installed package's registrations stay out of the build's tests.
    export WAVORY_REGISTRY="${WAVORY_REGISTRY:-$1/registry.reg}"
    export WAVORY_MACHINE_REGISTRY="${WAVORY_MACHINE_REGISTRY:-$1/machine.reg}"
    export QT_QPA_PLATFORM=offscreen
}
