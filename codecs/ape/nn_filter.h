#pragma once
// Stage 3 of prediction: one adaptive FIR filter of a level's cascade, for one channel. Inputs are
// saturated to 16 bits, coefficients and adaptation steps are 16-bit (32-bit for 32-bit audio);
// the coefficients move by sign-sign steps that shrink with age and grow with loudness.

#include "codecs/ape/arithmetic.h"

#include <memory>

namespace ape {

template <Arithmetic A>
class NNFilter {
public:
    using Sample = SampleOf<A>;

    virtual ~NNFilter() = default;
    virtual void reset() = 0;
    // Replaces each of the n values by the filter's output, in order.
    virtual void apply(Sample* values, int n) = 0;
    // apply() on this filter and on `other` (made with the same order and shift) at once: two
    // independent chains of dependent steps, which the processor can overlap.
    virtual void applyPaired(NNFilter& other, Sample* values, Sample* otherValues, int n) = 0;
};

// A filter of one of the format's (order, shift) pairs: 16/11, 32/10, 64/11, 256/13, 1280/15.
template <Arithmetic A>
std::unique_ptr<NNFilter<A>> makeNNFilter(int order, int shift);

} // namespace ape
