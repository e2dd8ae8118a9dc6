object Form1: TForm1
  Left = 0
  Top = 0
  AutoSize = True
  BorderIcons = []
  BorderStyle = bsNone
  Caption = 'Form1'
  ClientHeight = 99
  ClientWidth = 375
  Color = 5259814
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Position = poScreenCenter
  OnActivate = FormActivate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 375
    Height = 99
    BevelOuter = bvNone
    Color = 7759954
    DoubleBuffered = True
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    ParentBackground = False
    ParentFont = False
    TabOrder = 0
    object Label2: TLabel
      Left = 99
      Top = 20
      Width = 47
      Height = 45
      Cursor = crArrow
      Caption = 'Rouge = Vert     = Bleu     ='
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = [fsBold, fsItalic]
      ParentFont = False
      WordWrap = True
    end
    object Label4: TLabel
      Left = 183
      Top = 20
      Width = 42
      Height = 45
      Cursor = crArrow
      Caption = 'Hexa = Html  = D'#233'ci  ='
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = [fsBold, fsItalic]
      ParentFont = False
      WordWrap = True
    end
    object Label5: TLabel
      Left = 291
      Top = 57
      Width = 81
      Height = 15
      Caption = 'delphi-cbuider'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = [fsBold, fsItalic]
      ParentFont = False
      Transparent = True
    end
    object Label3: TLabel
      Left = 5
      Top = 0
      Width = 369
      Height = 14
      Caption = '  Couleur trouv'#233'e                       %                        Valeurs     Coordon'#233'es: X/Y'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clLime
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      Transparent = True
      OnMouseDown = Label3MouseDown
    end
    object L: TLabel
      Left = 295
      Top = 13
      Width = 33
      Height = 12
      AutoSize = False
      Caption = '0'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
    object L2: TLabel
      Left = 337
      Top = 13
      Width = 33
      Height = 12
      AutoSize = False
      Caption = '0'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
    object Label1: TLabel
      Left = 327
      Top = 14
      Width = 4
      Height = 13
      Caption = '/'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      ParentFont = False
    end
    object Label6: TLabel
      Left = 175
      Top = 88
      Width = 119
      Height = 11
      Caption = 'Tintorel 1.0 '#8211' pipette'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Tahoma'
      Font.Style = []
      ParentFont = False
    end
    object Edit1: TEdit
      Left = 231
      Top = 33
      Width = 54
      Height = 10
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      ParentFont = False
      TabOrder = 8
      Text = '0'
    end
    object EdCouleur: TPanel
      Left = 0
      Top = 20
      Width = 93
      Height = 79
      Cursor = crArrow
      BevelInner = bvRaised
      BevelOuter = bvNone
      BorderWidth = 1
      Color = clWhite
      ParentBackground = False
      TabOrder = 1
    end
    object PR: TPanel
      Left = 149
      Top = 17
      Width = 28
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 2
    end
    object PV: TPanel
      Left = 149
      Top = 33
      Width = 28
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 3
    end
    object PB: TPanel
      Left = 149
      Top = 49
      Width = 28
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 4
    end
    object PHV: TPanel
      Left = 225
      Top = 17
      Width = 63
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 5
    end
    object PHR: TPanel
      Left = 225
      Top = 33
      Width = 63
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 6
    end
    object PHB: TPanel
      Left = 225
      Top = 49
      Width = 63
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 7
    end
    object PC: TPanel
      Left = 291
      Top = 25
      Width = 83
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 8
    end
    object ToolBar1: TToolBar
      Left = 95
      Top = 70
      Width = 279
      Height = 22
      Align = alNone
      AutoSize = True
      ButtonWidth = 31
      Caption = 'ToolBar1'
      Color = 7759954
      EdgeInner = esNone
      EdgeOuter = esNone
      GradientEndColor = 7759954
      GradientStartColor = 7759954
      HotTrackColor = 7759954
      Images = ImgList
      ParentColor = False
      TabOrder = 9
      object BChercher: TToolButton
        Left = 0
        Top = 0
        AutoSize = True
        Caption = 'BChercher'
        Hint = 'Chercher'
        ImageIndex = 0
        ParentShowHint = False
        ShowHint = True
        OnClick = BChercherClick
      end
      object ToolButton2: TToolButton
        Left = 31
        Top = 0
        AutoSize = True
        Caption = 'ToolButton2'
        Hint = 'Copie RVB'
        ImageIndex = 1
        ParentShowHint = False
        ShowHint = True
        OnClick = ToolButton2Click
      end
      object ToolButton3: TToolButton
        Left = 62
        Top = 0
        AutoSize = True
        Caption = 'ToolButton3'
        Hint = 'Copie HTML'
        ImageIndex = 2
        ParentShowHint = False
        ShowHint = True
        OnClick = ToolButton3Click
      end
      object ToolButton4: TToolButton
        Left = 93
        Top = 0
        AutoSize = True
        Caption = 'ToolButton4'
        Hint = 'Copie Hexa'
        ImageIndex = 3
        ParentShowHint = False
        ShowHint = True
        OnClick = ToolButton4Click
      end
      object ToolButton5: TToolButton
        Left = 124
        Top = 0
        AutoSize = True
        Caption = 'ToolButton5'
        Hint = 'Copie C++/Delphi'
        ImageIndex = 4
        ParentShowHint = False
        ShowHint = True
        OnClick = ToolButton5Click
      end
      object ToolButton6: TToolButton
        Left = 155
        Top = 0
        AutoSize = True
        Caption = 'ToolButton6'
        Hint = 'Aide'
        ImageIndex = 5
        ParentShowHint = False
        ShowHint = True
        OnClick = ToolButton6Click
      end
      object ToolButton7: TToolButton
        Left = 186
        Top = 0
        AutoSize = True
        Caption = 'ToolButton7'
        Hint = 'D'#233'placement'
        ImageIndex = 6
        ParentShowHint = False
        ShowHint = True
        OnMouseDown = ToolButton7MouseDown
      end
      object ToolButton8: TToolButton
        Left = 217
        Top = 0
        AutoSize = True
        Caption = 'ToolButton8'
        Hint = 'Site Internet'
        ImageIndex = 7
        ParentShowHint = False
        ShowHint = True
        OnClick = ToolButton8Click
      end
      object ToolButton1: TToolButton
        Left = 248
        Top = 0
        AutoSize = True
        Caption = 'ToolButton1'
        Hint = 'Quitter'
        ImageIndex = 8
        ParentShowHint = False
        ShowHint = True
        OnClick = ToolButton1Click
      end
    end
    object PC2: TPanel
      Left = 291
      Top = 41
      Width = 83
      Height = 17
      Cursor = crArrow
      Alignment = taRightJustify
      BevelOuter = bvLowered
      Caption = '0'
      Color = 5259814
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentBackground = False
      ParentFont = False
      TabOrder = 10
    end
  end
  object ImgList: TImageList
    Width = 24
    ResourceName = 'TOOLBARIMAGES'
  end
end
