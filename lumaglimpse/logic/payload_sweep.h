// The payload folders that earlier runs left in the temp folder.
//
// A run removes its own folders when it ends (CPayloadFolder::Remove); one
// that was killed, or ended the process from a place that runs no
// destructors, leaves them for good, and every later run takes the next
// free name. Start-up therefore sweeps them, once it knows that no other
// copy of the setup runs (it holds the single-instance event): then no
// folder of ours in the temp folder is in use.
#pragma once

namespace zor {

// Removes, from the temp folder, every folder named exactly as
// CPayloadFolder names ours ("LumaglimpseLanguages.<n>" and
// "LumaglimpseRenderer.<n>", n from 1 to kPayloadFolderNames written as
// CPayloadFolder writes it) that holds nothing but files of the names that
// kind of folder is written with, each a plain file with that one name. A
// folder of another name, a link or junction of our name, and a folder
// holding anything else (another file, a subfolder, a link of any kind, a
// file with more than one name) are not ours, or not only ours: they stay
// as they are, every file in them included, and no link is ever followed.
// Returns the number of folders removed.
// Only while no other copy of the setup runs.
int SweepEarlierPayloadFolders();

}  // namespace zor
