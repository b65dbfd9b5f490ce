// paths.h: names and paths.
//
// DOS names have no case: a file that is opened, deleted or compared is taken under its exact
// name when that exists, else under the one entry of its directory whose name matches without
// regard to ASCII case. Paths are built with "/" and have no length limit of their own.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// joinpath(dir, name): the path of name in dir: dir + "/" + name, and "/" + name for the root
// ("" or "/"). Cannot fail.
std::string joinpath(const std::string& dir, const std::string& name);

// splitpath(path, dir, name): the directory part ("." when there is none, "/" for the root) and
// the last name of a path.
void splitpath(const std::string& path, std::string& dir, std::string& name);

// resolvename(path): the path to use for an existing file named without regard to case. Returns
// `path` itself when it exists, else the path with its last name replaced by the one entry of the
// directory that matches it without regard to ASCII case, else `path` unchanged (a file that does
// not exist is created under the exact name given). When several entries match, the first in
// directory order is taken.
std::string resolvename(const std::string& path);

// removefile(path): deletes a file, its name resolved without regard to case. True on success.
bool removefile(const std::string& path);

// makedir(path): makes a directory. True on success; false if it exists already or cannot be made.
bool makedir(const std::string& path);

// fileexists(path): true if path, its name resolved without regard to case, names an existing
// file or directory (a symbolic link counts by what it points to). One stat in the usual case.
bool fileexists(const std::string& path);

// isdirectory(path): true if path names a directory.
bool isdirectory(const std::string& path);

// isfile(path): true if path names a regular file, symbolic links followed: what a directory
// search would return.
bool isfile(const std::string& path);

// samefile(a, b): true if both paths, their names resolved without regard to case, name one and
// the same existing file (hard links included); false otherwise or when either is missing.
bool samefile(const std::string& a, const std::string& b);

// samepath(a, b): true if writing one path would write the file the other names: the same
// existing file (as samefile), or, when neither exists yet, the same name in the same directory.
bool samepath(const std::string& a, const std::string& b);

// What following the symbolic links of a name comes to. The layer follows a link only when its
// owner is root or the owner of its target, the kernel's own rule for shared directories; a chain
// of links is followed only when each of them may be. Any other link is a file that cannot be
// opened, so another user's link in a shared directory never leads to a third user's file.
//
// One kind of link ends a chain of its own: a link of the program's own descriptor directory
// (/proc/self/fd/N, also by the names /dev/fd/N and /dev/stdout give it) that stands for a pipe, a
// socket or a terminal the program holds open as descriptor N. Such a link names no file; its
// text ("pipe:[4711]") is no path, and what it stands for is the program's own descriptor, there
// to be written (PAGEPACK ... /dev/stdout | ...). It is followed when the links before it are
// root's or the user's running the program.
struct LinkTarget {
  bool link = false;     // the name is a symbolic link
  bool follow = true;    // the rule lets it be followed (true when it is no link)
  std::string path;      // the file at the end of the chain, itself no link (the name itself
                         // when it is no link); for ownfd, the link of the descriptor
  bool exists = false;   // that file exists; then dev and ino are its
  uint64_t dev = 0;
  uint64_t ino = 0;
  int ownfd = -1;        // the chain ends at this descriptor of the program's own, as above
};

// followlinks(path): follows the links of path's last name, at most MAXLINKS of them, to the file
// at their end, and says whether the rule lets them be followed. A link to a file that does not
// exist yet may be followed when every link of the chain is root's or that of the user running
// the program, who would own the file once made; so may a chain that ends at one of the
// program's own descriptors (ownfd). A chain that is too long, that loops or that cannot be read
// is not followed. A directory on the way is taken as the kernel takes it. Cannot fail.
constexpr int MAXLINKS = 40;
LinkTarget followlinks(const std::string& path);

// linkrefused(path): true when path, its name resolved without regard to case, is a symbolic link
// that the layer will not follow; false for a link it follows, a file that is no link, and a
// name that is not there.
bool linkrefused(const std::string& path);

// foreignowner(dir): when the program runs as root and dir belongs to another user, that user's
// name (the number when the account has none); "" otherwise, and when dir cannot be looked at.
// Files root makes in such a directory would be root's, and the owner's own runs could not write
// them. Cannot fail.
std::string foreignowner(const std::string& dir);

}  // namespace platform
