#!/usr/bin/env bash
# Usage: checkwritten.sh SCHEMA_SITE COMMAND...
# Has xmllint read the document that writedestination prints.
set -euo pipefail

readonly schemas=$1/schemas/imaging/con
readonly walkup=$schemas/qel/walkupscan/2009/09/21
document=$("${@:2}")

# expect XPATH VALUE. xmllint only warns of an undeclared prefix, so its warnings count as output.
expect() {
  local found
  found=$(xmllint --xpath "$1" - <<<"$document" 2>&1)
  [[ $found == "$2" ]] || { echo "$1 is '$found', not '$2', in: $document"; exit 1; }
}

[[ $document == '<?xml version="1.0" encoding="UTF-8"'* ]] || { echo "No declaration first: $document"; exit 1; }
expect 'namespace-uri(/*)' "$walkup"
expect 'namespace-uri(/*/*[1])' "$schemas/dictionaries/2009/04/06"
expect 'namespace-uri(/*/*[2])' "$schemas/dictionaries/1.0/"
expect 'namespace-uri(/*/*[3])' "$walkup"
expect 'string(/*/*[1])' 'Büro <&> 🖨'
expect 'string(/*/@*[local-name()="schemaLocation"][namespace-uri()="http://www.w3.org/2001/XMLSchema-instance"])' \
  "$walkup Walkup.xsd"
