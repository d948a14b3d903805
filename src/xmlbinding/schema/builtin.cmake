# The built-in types of XML Schema. HOLDER chooses how a type, and every type derived from it, is read.

simple_type(xs:anySimpleType HOLDER CTextHolder)

simple_type(xs:anyURI  BASE xs:anySimpleType FACETS whitespace collapse)
simple_type(xs:boolean BASE xs:anySimpleType FACETS whitespace collapse HOLDER CBooleanHolder)
simple_type(xs:date    BASE xs:anySimpleType FACETS whitespace collapse)
simple_type(xs:decimal BASE xs:anySimpleType FACETS whitespace collapse HOLDER CDoubleHolder)
simple_type(xs:float   BASE xs:anySimpleType FACETS whitespace collapse HOLDER CDoubleHolder)
simple_type(xs:string  BASE xs:anySimpleType FACETS whitespace preserve)

simple_type(xs:normalizedString BASE xs:string           FACETS whitespace replace)
simple_type(xs:token            BASE xs:normalizedString FACETS whitespace collapse)
simple_type(xs:Name             BASE xs:token            FACETS pattern "\\i\\c*")
simple_type(xs:NMTOKEN          BASE xs:token            FACETS pattern "\\c+")

simple_type(xs:integer BASE xs:decimal FACETS fractionDigits 0 pattern "[\\-+]?[0-9]+")
simple_type(xs:long    BASE xs:integer FACETS minInclusive -9223372036854775808 maxInclusive 9223372036854775807)
simple_type(xs:int     BASE xs:long    FACETS minInclusive -2147483648 maxInclusive 2147483647)

simple_type(xs:nonNegativeInteger BASE xs:integer            FACETS minInclusive 0 HOLDER CUnsignedHolder)
simple_type(xs:positiveInteger    BASE xs:nonNegativeInteger FACETS minInclusive 1)
