# xaledit_add_tables(TARGET name SOURCES table... [OUTPUT_DIR dir]
#                    [TRANSLATIONS file...] [WARNINGS option...] [WERROR])
#
# Adds the target `name` (built by default) that compiles each table into its
# record file in OUTPUT_DIR (default: the current binary folder) with
# `xaledit build`. Before any table is compiled, the target `name`_check runs
# `xaledit check` on all the tables together, so that a reference from one
# table to an entry that another does not define is found; it runs again when
# any table changes. WARNINGS are check's -W options (-Wno-quoted-field, or
# no-quoted-field), given to the check and to each build; WERROR makes a
# warning fail the build as an error does. A table is compiled again when it
# or xaledit changes, and only then; a table with an error fails the build
# and leaves its previous record file as it was. Each table's kind comes from its file's name:
# characters.txt, talk.txt, clues.txt, commands.txt or deaths.txt, in any
# letter case, so one call holds at most one table of each kind. The record
# files' paths are in the target's property XALEDIT_RECORD_FILES.
#
# TRANSLATIONS names a PO file (or translators' workbook) per language:
# fr.po gives the folder fr/ in OUTPUT_DIR with every table's record file in
# French, each translated text in place of its source text. The tables and a
# language's file are checked together first (what is missing or stale is a
# warning, an error under WERROR); a translation that its record cannot hold
# fails the build. A table's translated record file is compiled again when
# the table, the language's file or xaledit changes. Their paths are in the
# target's property XALEDIT_TRANSLATED_RECORD_FILES.
include_guard(GLOBAL)

# The kind of the table at `path` and the record file it compiles into.
function(_xaledit_table_kind path kind_var record_var)
  get_filename_component(name "${path}" NAME)
  string(TOLOWER "${name}" name)
  set(kinds characters.txt character xalCharacter.dat talk.txt talk xalTalk.dat clues.txt clue xalClue.dat
            commands.txt command xalCommand.dat deaths.txt death xalDeath.dat)
  list(FIND kinds "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "xaledit_add_tables: the kind of table ${path} is not known from its name; "
                        "name it characters.txt, talk.txt, clues.txt, commands.txt or deaths.txt")
  endif()
  math(EXPR kind_at "${at} + 1")
  math(EXPR record_at "${at} + 2")
  list(GET kinds ${kind_at} kind)
  list(GET kinds ${record_at} record)
  set(${kind_var} ${kind} PARENT_SCOPE)
  set(${record_var} ${record} PARENT_SCOPE)
endfunction()

function(xaledit_add_tables)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WERROR" "TARGET;OUTPUT_DIR" "SOURCES;WARNINGS;TRANSLATIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "xaledit_add_tables: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT arg_SOURCES)
    message(FATAL_ERROR "xaledit_add_tables: usage: xaledit_add_tables(TARGET name SOURCES table... [OUTPUT_DIR dir] "
                        "[TRANSLATIONS file...] [WARNINGS option...] [WERROR])")
  endif()
  if(NOT TARGET XalEdit::xaledit)
    message(FATAL_ERROR "xaledit_add_tables: this XalEdit installation has no xaledit program")
  endif()
  if(NOT arg_OUTPUT_DIR)
    set(arg_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_filename_component(output_dir "${arg_OUTPUT_DIR}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  file(MAKE_DIRECTORY ${output_dir})
  set(options)
  foreach(warning IN LISTS arg_WARNINGS)
    if(NOT warning MATCHES "^-W")
      set(warning "-W${warning}")
    endif()
    list(APPEND options ${warning})
  endforeach()
  if(arg_WERROR)
    list(APPEND options --werror)
  endif()

  # Every table checked together first: the compiles below wait for this target.
  set(sources)
  foreach(table IN LISTS arg_SOURCES)
    get_filename_component(source "${table}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  set(checked ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.checked)
  list(JOIN arg_SOURCES " " shown)
  add_custom_command(OUTPUT ${checked}
    COMMAND XalEdit::xaledit check ${options} ${sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${checked}
    DEPENDS ${sources} XalEdit::xaledit
    COMMENT "Checking tables together: ${shown}"
    VERBATIM)

  set(records)
  set(stamps)
  foreach(table IN LISTS arg_SOURCES)
    get_filename_component(source "${table}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    _xaledit_table_kind("${source}" kind record)
    set(output ${output_dir}/${record})
    if(output IN_LIST records)
      message(FATAL_ERROR "xaledit_add_tables: two ${kind} tables would both write ${output}")
    endif()
    # A record file whose bytes would not change keeps its time, so a stamp tells make the table was compiled.
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.${record}.built)
    add_custom_command(OUTPUT ${stamp}
      BYPRODUCTS ${output}
      COMMAND XalEdit::xaledit build --kind ${kind} ${options} -o ${output_dir} ${source}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${source} XalEdit::xaledit
      COMMENT "Compiling table ${table} into ${record}"
      VERBATIM)
    list(APPEND records ${output})
    list(APPEND stamps ${stamp})
  endforeach()
  # Each language into its own folder, named for its file: fr.po gives fr/.
  set(translated)
  set(languages)
  set(language_checks)
  foreach(translation IN LISTS arg_TRANSLATIONS)
    get_filename_component(po "${translation}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(language "${po}" NAME_WE)
    if(language IN_LIST languages)
      message(FATAL_ERROR "xaledit_add_tables: two translations would both write ${output_dir}/${language}")
    endif()
    list(APPEND languages ${language})
    set(language_dir ${output_dir}/${language})
    file(MAKE_DIRECTORY ${language_dir})
    set(language_checked ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.${language}.checked)
    add_custom_command(OUTPUT ${language_checked}
      COMMAND XalEdit::xaledit check ${options} --translation ${po} ${sources}
      COMMAND ${CMAKE_COMMAND} -E touch ${language_checked}
      DEPENDS ${sources} ${po} XalEdit::xaledit
      COMMENT "Checking the ${language} translation ${translation} against the tables"
      VERBATIM)
    list(APPEND language_checks ${language_checked})
    foreach(table IN LISTS arg_SOURCES)
      get_filename_component(source "${table}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      _xaledit_table_kind("${source}" kind record)
      set(output ${language_dir}/${record})
      set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.${language}.${record}.built)
      add_custom_command(OUTPUT ${stamp}
        BYPRODUCTS ${output}
        COMMAND XalEdit::xaledit build --kind ${kind} ${options} --translation ${po} -o ${language_dir} ${source}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${source} ${po} XalEdit::xaledit
        COMMENT "Translating table ${table} into ${language}/${record}"
        VERBATIM)
      list(APPEND translated ${output})
      list(APPEND stamps ${stamp})
    endforeach()
  endforeach()

  add_custom_target(${arg_TARGET}_check DEPENDS ${checked} ${language_checks})
  add_custom_target(${arg_TARGET} ALL DEPENDS ${stamps})
  add_dependencies(${arg_TARGET} ${arg_TARGET}_check)
  set_property(TARGET ${arg_TARGET} PROPERTY XALEDIT_RECORD_FILES ${records})
  set_property(TARGET ${arg_TARGET} PROPERTY XALEDIT_TRANSLATED_RECORD_FILES ${translated})
endfunction()
