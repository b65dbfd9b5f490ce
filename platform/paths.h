// paths.h: names and paths.
//
// DOS names have no case: a file that is opened, deleted or compared is taken under its exact
// name when that exists, else under the one entry of its directory whose name matches without
// regard to ASCII case. Paths are built with "/" and have no length limit of their own.
#pragma once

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

}  // namespace platform
