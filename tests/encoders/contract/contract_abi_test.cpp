// The slot order of the contract, checked by calling through raw vtable indices as a separately
// built caller does: a declaration reordered in audio_encoder.h fails here.

#include "encoders/contract/audio_encoder.h"
#include "platform/com/dispatch.h"
#include "platform/com/comobject.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Each operation answers a code naming the slot the contract gives it.
constexpr HRESULT slotCode(int slot) { return static_cast<HRESULT>(0x00FA0000 + slot); }

// One object behind two separate interfaces. The methods ignore their arguments, so the tests may
// pass null, and the code that comes back tells which method a raw slot reached.
class CSlotProbe : public com::ComObject<CSlotProbe, com::NoLateBinding<IAudioEncoderWithDispatch>,
                                         com::NoLateBinding<IEncoderSetupWithDispatch>> {
public:
    HRESULT GetDisplayName(BSTR*) override { return slotCode(3); }
    HRESULT WriteStream(SAFEARRAY*, long) override { return slotCode(4); }
    HRESULT SetOutputFileName(BSTR) override { return slotCode(5); }
    HRESULT Open() override { return slotCode(6); }
    HRESULT Close() override { return slotCode(7); }
    HRESULT Init(long, long, long) override { return slotCode(8); }
    HRESULT GetExtName(BSTR*) override { return slotCode(9); }
    // Setup sits in slot 3 of its own interface, as GetDisplayName does in the other. The added
    // 100 keeps the two apart: a call through the wrong table answers 3 instead of 103.
    HRESULT Setup(long) override { return slotCode(103); }
};

// The codes start at 7 because this interface derives from IDispatch: three IUnknown slots and
// four IDispatch slots come first.
class CEnumProbe : public com::ComObject<CEnumProbe, com::NoLateBinding<IEnumAudioEncoder>> {
public:
    HRESULT Next(IAudioEncoder**) override { return slotCode(7); }
    HRESULT GetSize(unsigned long*) override { return slotCode(8); }
    HRESULT Reset() override { return slotCode(9); }
};

// The first word of an interface is its vtable pointer; the result is indexed by slot number.
void* const* vtableOf(const void* object) { return *static_cast<void* const* const*>(object); }

// Calls slot `slot` of the interface at `object` with the given arguments.
template <class... Args>
HRESULT callSlot(void* object, int slot, Args... args)
{
    using Fn = HRESULT (*)(void*, Args...);
    // The signature is built from the deduced argument types, so callers must pass the exact
    // parameter types: 0L for a long, since a plain 0 would declare an int. The object goes first,
    // in the place of `this`.
    return reinterpret_cast<Fn>(vtableOf(object)[slot])(object, args...);
}

// On success the result carries its own reference, which the test has to release.
template <class I, class Object>
I* query(Object* object)
{
    I* result = nullptr;
    EXPECT_EQ(object->QueryInterface(I::iid, reinterpret_cast<void**>(&result)), S_OK);
    return result;
}

// An interface is a bare vtable pointer: no data members may creep in.
static_assert(std::is_polymorphic_v<IAudioEncoder> && sizeof(IAudioEncoder) == sizeof(void*));
static_assert(sizeof(IEncoderSetup) == sizeof(void*) && sizeof(IEnumAudioEncoder) == sizeof(void*));
// One pointer in size means that the IDispatch methods extend the encoder's own vtable. A second
// base with its own table would make this two pointers.
static_assert(sizeof(IAudioEncoderWithDispatch) == sizeof(void*));

} // namespace

TEST(ContractAbi, AudioEncoderSlotsThreeToNineThenDispatchTenToThirteen)
{
    HRESULT hr = S_OK;
    CSlotProbe* probe = CSlotProbe::createInstance(&hr);
    ASSERT_EQ(hr, S_OK);
    IAudioEncoder* encoder = query<IAudioEncoder>(probe);
    ASSERT_NE(encoder, nullptr);

    BSTR text = nullptr;
    EXPECT_EQ(callSlot(encoder, 3, &text), slotCode(3));
    EXPECT_EQ(callSlot(encoder, 4, static_cast<SAFEARRAY*>(nullptr), 0L), slotCode(4));
    EXPECT_EQ(callSlot(encoder, 5, text), slotCode(5));
    EXPECT_EQ(callSlot(encoder, 6), slotCode(6));
    EXPECT_EQ(callSlot(encoder, 7), slotCode(7));
    EXPECT_EQ(callSlot(encoder, 8, 44100L, 16L, 2L), slotCode(8));
    EXPECT_EQ(callSlot(encoder, 9, &text), slotCode(9));

    UINT count = 7;
    // GetTypeInfoCount is the first of the IDispatch methods, so they begin at 10 and
    // GetIDsOfNames is 12. The 7 put into count beforehand proves that the zero was written.
    EXPECT_EQ(callSlot(encoder, 10, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(callSlot(encoder, 12, &IID_IUnknown, static_cast<LPOLESTR*>(nullptr), 0u, LCID{0},
                       static_cast<DISPID*>(nullptr)),
              E_NOTIMPL);

    // Slots 0-2 of the same vtable are IUnknown's: QueryInterface, AddRef, Release.
    void* again = nullptr;
    EXPECT_EQ(callSlot(encoder, 0, &IID_IAudioEncoder, &again), S_OK);
    EXPECT_EQ(again, static_cast<void*>(encoder));
    using CountFn = ULONG (*)(void*);
    EXPECT_EQ(reinterpret_cast<CountFn>(vtableOf(encoder)[1])(encoder), 4u); // probe, query, again, this
    EXPECT_EQ(reinterpret_cast<CountFn>(vtableOf(encoder)[2])(encoder), 3u);
    // encoder and again are the same pointer, so it is released twice, once for each query.
    encoder->Release();
    encoder->Release();
    probe->Release();
}

TEST(ContractAbi, EncoderSetupSlotThreeThenDispatchFourToSeven)
{
    HRESULT hr = S_OK;
    CSlotProbe* probe = CSlotProbe::createInstance(&hr);
    IEncoderSetup* setup = query<IEncoderSetup>(probe);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(callSlot(setup, 3, 0L), slotCode(103));
    UINT count = 7;
    // With one method of its own in slot 3, the interface has its IDispatch part in 4 to 7:
    // GetTypeInfoCount is 4 and GetIDsOfNames 6.
    EXPECT_EQ(callSlot(setup, 4, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(callSlot(setup, 6, &IID_IUnknown, static_cast<LPOLESTR*>(nullptr), 0u, LCID{0},
                       static_cast<DISPID*>(nullptr)),
              E_NOTIMPL);
    setup->Release();
    probe->Release();
}

TEST(ContractAbi, EnumAudioEncoderDispatchThreeToSixThenSevenToNine)
{
    HRESULT hr = S_OK;
    CEnumProbe* probe = CEnumProbe::createInstance(&hr);
    IEnumAudioEncoder* enumerator = query<IEnumAudioEncoder>(probe);
    ASSERT_NE(enumerator, nullptr);
    UINT count = 7;
    // Here IDispatch is a base and not an appendix, so GetTypeInfoCount directly follows Release
    // in slot 3.
    EXPECT_EQ(callSlot(enumerator, 3, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(callSlot(enumerator, 7, static_cast<IAudioEncoder**>(nullptr)), slotCode(7));
    EXPECT_EQ(callSlot(enumerator, 8, static_cast<unsigned long*>(nullptr)), slotCode(8));
    EXPECT_EQ(callSlot(enumerator, 9), slotCode(9));
    // The dual interface answers IDispatch with the same object.
    IDispatch* dispatch = query<IDispatch>(probe);
    EXPECT_EQ(static_cast<void*>(dispatch), static_cast<void*>(enumerator));
    dispatch->Release();
    enumerator->Release();
    probe->Release();
}
