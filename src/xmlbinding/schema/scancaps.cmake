# What a scanner can do.

complex_type(scan:ScanCaps
  DeviceCaps     DeviceCapsType     1..1
  ColorEntries   ColorEntriesType   0..1
  Platen         PlatenType         0..1
  Adf            AdfType            0..1
  FrontPanelCaps FrontPanelCapsType 0..1)

anonymous_type(scan:DeviceCapsType
  ModelName        xs:string             1..1
  DerivativeNumber xs:nonNegativeInteger 1..1)

anonymous_type(scan:ColorEntriesType
  ColorEntry ColorEntry 1..*)

complex_type(scan:ColorEntry
  ColorType       ColorType           1..1
  Formats         FormatsType         1..1
  ImageTransforms ImageTransformsType 0..1
  GrayRenderings  GrayRenderingsType  0..1)

anonymous_type(scan:FormatsType
  Format Format 1..*)

anonymous_type(scan:ImageTransformsType
  ImageTransform ImageTransform 1..*)

anonymous_type(scan:GrayRenderingsType
  GrayRendering GrayRendering 1..*)

anonymous_type(scan:PlatenType
  InputSourceCaps InputSourceCaps 1..1)

anonymous_type(scan:AdfType
  InputSourceCaps InputSourceCaps    1..1
  FeederCapacity  xs:positiveInteger 1..1
  AdfDuplexer     AdfDuplexerType    0..1
  Justification   Justification      0..1
  SimplexExtents  MediaSizeExtents   0..1
  DuplexExtents   MediaSizeExtents   0..1
  AdfOptions      AdfOptionsType     0..1)

anonymous_type(scan:AdfDuplexerType
  AdfDuplexMaxWidth  xs:positiveInteger 1..1
  AdfDuplexMaxHeight xs:positiveInteger 1..1)

anonymous_type(scan:AdfOptionsType
  AdfOption AdfOption 1..1)

complex_type(scan:MediaSizeExtents
  MinWidth  xs:nonNegativeInteger 0..1
  MinHeight xs:nonNegativeInteger 0..1
  MaxWidth  xs:nonNegativeInteger 0..1
  MaxHeight xs:nonNegativeInteger 0..1)

complex_type(scan:InputSourceCaps
  MinWidth              xs:nonNegativeInteger    1..1
  MinHeight             xs:nonNegativeInteger    1..1
  MaxWidth              xs:nonNegativeInteger    1..1
  MaxHeight             xs:nonNegativeInteger    1..1
  RiskyLeftMargin       xs:nonNegativeInteger    1..1
  RiskyRightMargin      xs:nonNegativeInteger    1..1
  RiskyTopMargin        xs:nonNegativeInteger    1..1
  RiskyBottomMargin     xs:nonNegativeInteger    1..1
  MinResolution         xs:nonNegativeInteger    1..1
  MaxOpticalXResolution xs:nonNegativeInteger    1..1
  MaxOpticalYResolution xs:nonNegativeInteger    1..1
  SupportedResolutions  SupportedResolutionsType 1..1
  InputSourceOptions    InputSourceOptionsType   0..1)

anonymous_type(scan:SupportedResolutionsType
  Resolution Resolution 1..*)

complex_type(scan:Resolution
  XResolution xs:nonNegativeInteger 1..1
  YResolution xs:nonNegativeInteger 1..1
  NumCcd      xs:nonNegativeInteger 1..1
  ColorTypes  ColorTypesType        1..1)

anonymous_type(scan:ColorTypesType
  ColorType ColorType 1..*)

anonymous_type(scan:InputSourceOptionsType
  InputSourceOption InputSourceOption 1..*)

anonymous_type(scan:FrontPanelCapsType
  Buttons ButtonsType 0..1
  Display DisplayType 0..1)

anonymous_type(scan:ButtonsType
  Button Button 1..*)

anonymous_type(scan:DisplayType
  MaxStringCharacters xs:nonNegativeInteger 1..1
  MaxDisplayEntry     xs:nonNegativeInteger 1..1)
