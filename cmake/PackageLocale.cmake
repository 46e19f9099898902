# Read by cpack before it builds the package (CPACK_PROJECT_CONFIG_FILE). The archive writer takes the
# file names' encoding from the locale it finds in the environment when it starts writing: with none set
# (a minimal root, `su -`, `env -i`) that is ASCII, and the samples' Chinese names (232Code/Acer/P1500,
# S1200, P1283 (IR 协议).ini) cannot be read ("Can't lstat"). The names are UTF-8 on disk, so where the
# environment's locale is not a UTF-8 one, cpack goes on in C.UTF-8, which every glibc since 2.35 has.
set(locale "$ENV{LC_ALL}")
if(locale STREQUAL "")
    set(locale "$ENV{LC_CTYPE}")
endif()
if(locale STREQUAL "")
    set(locale "$ENV{LANG}")
endif()
if(NOT locale MATCHES "[Uu][Tt][Ff]-?8")
    set(ENV{LC_ALL} C.UTF-8)
endif()
