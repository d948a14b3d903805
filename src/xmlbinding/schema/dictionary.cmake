# The dictionaries that both bindings draw on.

complex_type(dd:ValueWithUnit
  ValueFloat ValueFloat 1..1
  Unit       Unit       1..1)

complex_type(dd:Version
  Revision Revision 0..1
  Date     Date     0..1)

simple_type(dd:Boolean BASE xs:boolean)
simple_type(dd:Category BASE xs:string VALUES
  Application:Entitlement Application:Installation Application:Supply Application:Supply:HighUsage
  Application:Support Application:Timed Device Device:AlertTableChanged Device:Consumable
  Device:Consumable:Cartridge Device:Maintenance Device:Consumable:MaintenanceCartridge
  Device:Consumable:PrintHead Device:Consumable:Wiper Device:DeviceCapabilitiesChanged
  Device:EmailButtonEvent Device:MediaPath Device:PowerUpEvent Device:ScanButtonEvent DigitalSend Job
  Job:JobEvent Service SOE)
simple_type(dd:ChromaticMode BASE xs:NMTOKEN VALUES autoDetect monochrome color grayscale minimalColor other)
simple_type(dd:Date BASE xs:date)
simple_type(dd:DSColorPreference BASE dd:ChromaticMode VALUES autoDetect color grayscale monochrome)
simple_type(dd:DSImageResolution BASE xs:NMTOKEN VALUES 75dpi 150dpi 200dpi 300dpi 400dpi 600dpi)
simple_type(dd:EnableDisable BASE xs:NMTOKEN VALUES enabled disabled)
simple_type(dd:ImageFileEnums BASE xs:string VALUES bmp gif jpeg mtiff pdf png swf tiff)
simple_type(dd:Int BASE xs:int)
simple_type(dd:JobSources BASE xs:string VALUES userIO userEWS scanner internal)
simple_type(dd:Name BASE xs:string)
simple_type(dd:Percent BASE xs:decimal FACETS minInclusive 0 maxInclusive 100)
simple_type(dd:Plex BASE xs:string VALUES Simplex Duplex manualDuplex)
simple_type(dd:ResourceType BASE xs:Name FACETS pattern "([a-zA-Z]*[:][a-zA-Z]*)")
simple_type(dd:Revision BASE xs:string FACETS maxLength 127)
simple_type(dd:ScanMode BASE dd:WzContentTypes FACETS maxLength 255 VALUES AutoDetect Glossy Mixed Photo Text)
simple_type(dd:String BASE xs:string)
simple_type(dd:Unit BASE xs:anySimpleType VALUES
  100ImpressionsAt5PercentCoverage 1KImpressionsAt5PercentCoverage 10KImpressionsAt5PercentCoverage bit byte
  bytes characters dpi drops gigabyte gramsPerMeterSquared impressions ImpressionsAt5PercentCoverage items
  jobs kilobyte kPixels lines longWebAdvances megabyte milliampere millivolt other pages percent picks
  pixels sheets shortWebAdvances slots staple-sheets staples terabyte unknown 20lbBondSheets celsius
  milliDegreesCelsius feet inches meters micrometers millimeters points tenThousandthsOfInches hours minutes
  seconds grams tenthsOfGrams thousandthsOfOunces squareFeet squareInches squareMeters femtoliters
  hundredthsOfFluidOunces microliters milliliter milliliters nanoliters picoliters tenthsOfMilliliters
  ISOPages 5PercentPages)
simple_type(dd:UnqualifiedCategory BASE xs:string VALUES
  AlertTableChanged ConsumableEvent DeviceCapabilitiesChanged JobEvent PoweringDownEvent PowerUpEvent
  ScanEvent CopyEvent FaxEvent FileSystemEvent StatusEvent)
simple_type(dd:URI BASE xs:anyURI)
simple_type(dd:ValueFloat BASE xs:float)
simple_type(dd:WzContentTypes BASE xs:anySimpleType FACETS maxLength 255 VALUES
  Graphics Photo Text TextAndGraphics AutoDetect Glossy Mixed printedPicture none)
simple_type(dd:WzMediaSizes BASE xs:anySimpleType FACETS maxLength 255)
simple_type(dd3:Hostname BASE xs:anySimpleType)
