#pragma once
// The program's name, version and addresses, kept in one place: the title bar,
// the about box, the splash window, the notice window, the manual's links and
// the command line all take them from here.

namespace tovrin::app {

inline constexpr char kProductName[] = "Tovrin DXF manager";
inline constexpr char kVersion[] = "1.6";
// The application title; it ends in one space, and the main window's caption is
// this title followed directly by the full name of the open file.
inline constexpr char kAppTitle[] = "Tovrin DXF manager 1.6 ";
// The executable's name and the desktop file's base name.
inline constexpr char kExecutableName[] = "tovrindxf";

// The maker's home page and the support mail address.
inline constexpr char kHomePage[] = "https://tovrin.example/dxf-manager";
inline constexpr char kSupportEmail[] = "support@tovrin.example";

}  // namespace tovrin::app
