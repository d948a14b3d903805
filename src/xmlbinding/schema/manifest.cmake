# The manifest of an interface and its resource map.

anonymous_type(man:ManifestType
  dd:Version          dd:Version              1..1
  InterfaceNamespaces InterfaceNamespacesType 1..1
  map:ResourceMap     map:ResourceMap         0..1)

anonymous_type(man:InterfaceNamespacesType
  InterfaceNamespace   xs:anyURI 1..*
  SpecificationVersion dd:String 0..1)

complex_type(map:ResourceMap
  ResourceLink ResourceLink 0..1
  ResourceNode ResourceNode 1..*)

complex_type(map:ResourceLink
  dd:ResourceURI dd:URI 1..*
  Base           Base   0..1)

complex_type(map:ResourceNode
  ResourceLink ResourceLink     1..1
  ResourceType ResourceTypeType 0..1
  Methods      Methods          0..1
  IanaTypes    IanaTypes        0..1
  XmlElement   XmlElement       0..1
  ResourceMap  ResourceMap      0..1)

anonymous_type(map:ResourceTypeType)

complex_type(map:Methods
  Method Method 1..*)

complex_type(map:Method
  Verb Verb 1..1)

complex_type(map:IanaTypes
  IanaType xs:token 1..*)

complex_type(map:XmlElement
  ElementName xs:token 0..1)

simple_type(map:Base BASE xs:token VALUES Root Child)
simple_type(map:Verb BASE xs:token VALUES Get Post Put Delete)
