# Where `cmake --install` and the packages put things.
#
# The executable finds the accessibility module in <libdir>/tessaril,
# relative to its own folder. On a multiarch system (Debian and its
# derivatives) <libdir> is lib/<multiarch> for every prefix, so that an
# install under /usr/local and the package under /usr lay the files out
# alike; GNUInstallDirs alone would give plain lib below any prefix but /usr.
#
# On Windows the program is unpacked from a zip and run where it lands: it
# sits at the top of the tree, beside its notes.
if(WIN32)
  set(CMAKE_INSTALL_BINDIR . CACHE PATH "User executables (.)")
elseif(CMAKE_LIBRARY_ARCHITECTURE AND EXISTS /etc/debian_version)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}
      CACHE PATH "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
include(GNUInstallDirs)

# Directories the install creates are readable by everyone, whatever the
# umask of whoever runs it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
