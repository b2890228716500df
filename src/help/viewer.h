// The help viewer: the topic list on the left, the highlighted topic's text on the
// right, opened by F1 on the topic of the screen in use.
#pragma once

namespace help {

// Context of the screens that set none of their own; also the menus'.
inline constexpr int MenuHelpTopic = 1;
// The programmable-keys list shows this topic where the menus show theirs.
inline constexpr int KeysListHelpTopic = 16;

// Returns when the user presses Esc; the topic is the one dialogs::HelpTopic() names.
void HelpViewer();
// Sets the F1 hook of the status line to the viewer.
void InstallHooks();

}  // namespace help
