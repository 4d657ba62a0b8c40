#pragma once
// Identifiers served by the test component libraries (components/).

#include "platform/com/guid.h"

// libwavory_test_component: CTestCalc (ITestCalc, ITestNamed; not aggregatable).
inline constexpr CLSID CLSID_TestCalc = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A01");
// libwavory_test_component: CTestInner (ITestNamed; aggregatable).
inline constexpr CLSID CLSID_TestInner = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A02");
inline constexpr GUID APPID_TestComponent = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A10");
inline constexpr GUID LIBID_TestComponent = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A20");
// libwavory_test_no_factory: registers this class but has no DllGetClassObject.
inline constexpr CLSID CLSID_TestNoFactory = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A03");
