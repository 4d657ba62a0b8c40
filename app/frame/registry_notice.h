#pragma once
// The window's way of telling the user that the registry file was found damaged (a copy of it is
// kept; the notice names it): a message box over the main frame.
//
//   InstallRegistryNoticeBox();   // start-up, once the application object exists
//   ...                            // any thread's registry change may post a notice
//   RemoveRegistryNoticeBox();    // shut-down: notices go to standard error again

// [GUI thread, QCoreApplication exists] Installs the registry's notice sink. The sink runs on the
// changing thread with the file locked, so it only posts the notice to the GUI thread, which shows
// it in a warning box owned by the main frame (none when there is no frame yet): no thread waits
// for the user while holding the file. Ownership: nothing of the caller is kept.
void InstallRegistryNoticeBox();

// [GUI thread] Puts the default sink (standard error) back. Notices already posted are still shown.
void RemoveRegistryNoticeBox();
