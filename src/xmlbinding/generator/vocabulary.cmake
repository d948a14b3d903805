# The commands that the files of schema/ are written in. They only record; generate.cmake writes.
#
# An element is one line of three words: its name, its type and how often it occurs ("*" is unbounded).
# A name or a type without a prefix lies in the namespace of the type that is being described.

function(record key)
  set_property(GLOBAL APPEND PROPERTY "${key}" ${ARGN})
endfunction()

function(recall variable key)
  get_property(value GLOBAL PROPERTY "${key}")
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# Sets `prefix` and `local` to the two halves of a qualified name.
function(split_name name)
  string(REGEX MATCH "^(([^:]+):)?(.*)$" whole "${name}")
  set(prefix "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(local "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

function(record_elements type)
  split_name(${type})
  while(ARGN)
    list(POP_FRONT ARGN element element_type occurs)
    if(NOT occurs MATCHES "^[0-9]+\\.\\.([0-9]+|\\*)$")
      message(FATAL_ERROR "${type}: '${element}' needs a type and its occurrences")
    endif()
    foreach(name element element_type)
      if(NOT ${name} MATCHES ":")
        set(${name} ${prefix}:${${name}})
      endif()
    endforeach()
    record(${type}.elements ${element})
    record(${type}.element_types ${element_type})
    record(${type}.occurs ${occurs})
  endwhile()
endfunction()

function(namespace prefix uri)
  if(uri MATCHES "^/")
    string(PREPEND uri "${SCHEMA_SITE}")
  endif()
  record(namespaces ${prefix})
  record(${prefix}.uri "${uri}")
endfunction()

# document(<binding> <element>...)
function(document binding)
  record(${binding}.kind document)
  record_elements(${binding} ${ARGN})
endfunction()

# complex_type(<name> <element>...) becomes the class C<name>.
function(complex_type name)
  record(${name}.kind complex)
  record(${name}.base xs:anyType)
  record_elements(${name} ${ARGN})
endfunction()

# The same for a type that the schema leaves unnamed. Its name here is that of its element and "Type".
function(anonymous_type name)
  complex_type(${name} ${ARGN})
  record(${name}.anonymous TRUE)
endfunction()

# simple_type(<name> [ANONYMOUS] [BASE <type>] [HOLDER <class>] [FACETS <facet> <value>...] [VALUES <text>...])
# An element of this type is reached through the class C<name>Type. The order of the VALUES is the numbering
# of the device model's enumerations.
function(simple_type name)
  cmake_parse_arguments(arg ANONYMOUS "BASE;HOLDER" "FACETS;VALUES" ${ARGN})
  record(${name}.kind simple)
  record(${name}.anonymous ${arg_ANONYMOUS})
  record(${name}.base ${arg_BASE})
  record(${name}.holder ${arg_HOLDER})
  record(${name}.facets ${arg_FACETS})
  foreach(value IN LISTS arg_VALUES)
    record(${name}.facets enumeration ${value})
  endforeach()
endfunction()

record(xs:anyType.kind complex)
