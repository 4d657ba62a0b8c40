#pragma once
// The maker's four web addresses, opened in the user's browser.

inline constexpr char16_t kMakerHomePage[] = u"https://www.quorvane.example/";
inline constexpr char16_t kSecondSite[] = u"https://www.wavetools.example/";
inline constexpr char16_t kSecondSiteDomain[] = u"WWW.WAVETOOLS.EXAMPLE"; // as the Help menu shows it
inline constexpr char16_t kUpdatesPage[] = u"https://www.wavetools.example/wavory/updates.html";
inline constexpr char16_t kProductPage[] = u"https://www.quorvane.example/wavory/";
